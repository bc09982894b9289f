/*
 * Carries out the list buttons through the box and callbacks the window hands over in Window. New
 * names are checked against the box, database writes go through PlanWrites, and most successful
 * changes end with the window refiltering the grid and showing a status message. A list made up
 * here lives only in the box.
 */
#include "plans/WishListCommands.h"

#include "editors/LstChooseFm.h"
#include "plans/PlanWrites.h"
#include "plans/WishListBox.h"
#include "shell/BackupGuard.h"
#include "shell/DialogService.h"

#include <optional>

std::optional<QString> TWishListCommands::AskNewName(const QString& caption, const QString& prompt) {
    const std::optional<QString> name = TDialogService::Instance().TextPrompt(caption, prompt, QString());
    // A cancelled prompt gives no name and nothing is checked.
    if (!name)
        return std::nullopt;
    // A name differing from an entry only in the case of its letters counts as taken, and the user
    // is warned.
    if (FWindow.Box->Find(*name) >= 0) {
        TDialogService::Instance().Message(caption,
                                           QStringLiteral("Список с таким названием уже существует! Придумайте другое"),
                                           TDialogService::Icon::Warning);
        return std::nullopt;
    }
    return name;
}

void TWishListCommands::AddList() {
    const std::optional<QString> name =
        AskNewName(QStringLiteral("Создание списка"), QStringLiteral("Введите название списка"));
    if (!name)
        return;
    // The new entry is selected before filtering, so the grid shows the new list, which has no
    // plans yet.
    FWindow.Box->AddAndSelect(*name);
    FWindow.FilterPlans();
    FWindow.ShowMessage(QStringLiteral("Список \"%1\" успешно создан").arg(*name));
}

void TWishListCommands::EditList() {
    TWishListBox& box = *FWindow.Box;
    const QString old = box.ListName();
    // Nothing selected means there is no list to rename.
    if (old.isEmpty())
        return;
    const std::optional<QString> name =
        AskNewName(QStringLiteral("Переименование списка"), QStringLiteral("Введите новое название списка:"));
    // A refused rename leaves the box as it was.
    if (!name || !PlanWrites::RenameList(old, *name))
        return;
    // The renamed entry is still the selected one, since nothing in between changed the selection.
    box.ReplaceAt(box.currentIndex(), *name);
    FWindow.FilterPlans();
    FWindow.ShowMessage(QStringLiteral("Список переименован"));
}

void TWishListCommands::DropEmptyList() {
    TWishListBox& box = *FWindow.Box;
    // The last entry is renamed to the fallback instead of removed, so the box never becomes
    // empty.
    if (box.count() == 1)
        box.ReplaceAt(0, TWishListBox::DefaultName);
    else if (box.currentIndex() >= 0)
        box.RemoveAt(box.currentIndex());
    box.SelectFirst();
    FWindow.FilterPlans();
}

void TWishListCommands::DelList() {
    // A list that exists only in the box: nothing to ask, nothing to write.
    if (!FWindow.HasPlans()) {
        DropEmptyList();
        return;
    }
    TWishListBox& box = *FWindow.Box;
    const QString name = box.ListName();
    if (name.isEmpty())
        return;
    // The buttons answer 0 to delete the plans, 1 to move them and 2 to cancel.
    const int answer = TDialogService::Instance().Question(
        QStringLiteral("Удаление списка"),
        QStringLiteral("Вы собираетесь удалить список ") + name +
            QStringLiteral("\n\rЧто будем делать с находящимися в нем записями?"),
        {QStringLiteral("Удалить записи"), QStringLiteral("Переместить в другой список"), QStringLiteral("Отмена")}, 2,
        2);
    if (answer == 0) {
        // Deleting goes ahead only when the backup step reports success.
        if (!BackupGuard::Before(BackupGuard::BeforePlansListDelete()))
            return;
        PlanWrites::DeleteList(name);
        box.RemoveAt(box.currentIndex());
    } else if (answer != 1 || !MovePlansOf(name)) {
        return;
    }
    FWindow.ShowMessage(QStringLiteral("Список удален"));
    // RemoveAt and the chooser's names leave nothing selected, so the first entry is taken and
    // filtered.
    box.SelectFirst();
    FWindow.FilterPlans();
}

bool TWishListCommands::MovePlansOf(const QString& name) {
    TWishListBox& box = *FWindow.Box;
    const int index = box.currentIndex();
    // The entry leaves the box first, so the chooser cannot offer the list being emptied as the
    // target.
    box.RemoveAt(index);
    // Unless its plans move, the list keeps them and stays in the box, beside any list the chooser made up.
    const auto restore = [&] {
        QStringList names = box.Names();
        names.insert(index, name);
        // Puts the name back at its old index and selects it again.
        box.SetNames(names, index);
    };
    std::optional<QStringList> offered;
    // On any exception the list is restored before the error goes on.
    try {
        TLstChooseFm chooser(FWindow.Owner);
        chooser.SetNames(box.Names());
        // The box takes the chooser's names only when a target was accepted and the rename of the
        // plans succeeded; they include any name made up in the chooser.
        if (chooser.exec() == QDialog::Accepted && PlanWrites::RenameList(name, chooser.ChosenName()))
            offered = chooser.Names();
    } catch (...) {
        restore();
        throw;
    }
    if (!offered) {
        restore();
        return false;
    }
    // Nothing is selected afterwards; DelList then selects the first entry.
    box.SetNames(*offered, -1);
    return true;
}
