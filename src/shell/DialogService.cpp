/*
 * Puts the program's dialogs behind one replaceable service. Instance() hands out whatever
 * SetInstance() installed, or else a static TQtDialogService. That service builds the toolkit's
 * dialogs, parents each to the active window and returns plain values: an index, an optional text
 * or colour, or a path. Message boxes are widened to fit their caption. File filters are converted
 * from "Caption|*.a;*.b" pairs into the file dialog's own list.
 */
#include "shell/DialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Not owned by this file; set by SetInstance, and nullptr means the static real service is used.
TDialogService* gInstalled = nullptr;

// Null when no window of the application is active, and the dialog then opens without a parent.
QWidget* ActiveParent() {
    return QApplication::activeWindow();
}

QMessageBox::Icon ToBoxIcon(TDialogService::Icon icon) {
    switch (icon) {
    case TDialogService::Icon::Information:
        return QMessageBox::Information;
    case TDialogService::Icon::Warning:
        return QMessageBox::Warning;
    case TDialogService::Icon::Error:
        return QMessageBox::Critical;
    // Icon::None, and any other value, shows no icon.
    default:
        return QMessageBox::NoIcon;
    }
}
// A window manager cuts a caption wider than its window ("Удал…писка"); a message box is made wide enough for
// its caption beside the title bar's buttons. The box lays itself out, so a spacer row sets the width.
void FitCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // The caption's text width plus a fixed 160 pixels; for example, a caption 200 px wide asks
    // for a row 360 px wide.
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
    // The spacer goes in a new row spanning every column, so it sets the minimum width without
    // moving the existing cells, and its height is 0.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
}
} // namespace

TDialogService& TDialogService::Instance() {
    // Made on the first call and kept until the program ends; used whenever no service is
    // installed.
    static TQtDialogService real;
    return gInstalled ? *gInstalled : real;
}

void TDialogService::SetInstance(TDialogService* service) {
    gInstalled = service;
}

void TQtDialogService::Message(const QString& caption, const QString& text, Icon icon) {
    QMessageBox box(ToBoxIcon(icon), caption, text, QMessageBox::NoButton, ActiveParent());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    FitCaption(box);
    box.exec();
}

int TQtDialogService::Question(const QString& caption, const QString& text, const QStringList& buttons,
                               int defaultButton, int escapeButton) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::NoButton, ActiveParent());
    QList<QAbstractButton*> added;
    // Every button gets ActionRole, so the answer comes from which button was clicked, not from
    // exec()'s return value.
    for (const QString& title : buttons)
        added << box.addButton(title, QMessageBox::ActionRole);
    // Indexes outside the list, such as -1, are ignored and leave the box's own default or escape
    // behaviour; addButton with a title returns a QPushButton.
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(static_cast<QPushButton*>(added[defaultButton]));
    if (escapeButton >= 0 && escapeButton < added.size())
        box.setEscapeButton(added[escapeButton]);
    FitCaption(box);
    box.exec();
    // indexOf gives -1 when no added button was clicked. For example, buttons {"Продолжить без
    // копии", "Отмена"} with escapeButton 1: closing the box returns 1.
    const int chosen = int(added.indexOf(box.clickedButton()));
    return chosen < 0 ? escapeButton : chosen;
}

std::optional<QString> TQtDialogService::TextPrompt(const QString& caption, const QString& label, const QString& text) {
    QInputDialog dialog(ActiveParent());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    // A window manager cuts a caption wider than the window; the prompt is wide enough to show all of it. The
    // dialog's layout sets its own minimum, so the field is what is widened.
    if (auto* field = dialog.findChild<QLineEdit*>())
        field->setMinimumWidth(dialog.fontMetrics().horizontalAdvance(caption) + 140);
    // Cancel or closing gives nullopt, so an accepted empty text stays distinct from cancelling.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString TQtDialogService::OpenFile(const QString& caption, const QString& folder, const QString& filter) {
    // ";;" is the separator the file dialog expects between several filter entries.
    return QFileDialog::getOpenFileName(ActiveParent(), caption, folder, QtFilters(filter).join(QStringLiteral(";;")));
}

TDialogService::TSaveAnswer TQtDialogService::SaveFile(const QString& caption, const QString& folder,
                                                       const QString& filter) {
    const QStringList filters = QtFilters(filter);
    // Preselects the first entry; it is empty when the filter yields no entries.
    QString chosenFilter = filters.value(0);
    const QString path = QFileDialog::getSaveFileName(ActiveParent(), caption, folder,
                                                      filters.join(QStringLiteral(";;")), &chosenFilter);
    // A cancelled dialog returns the default answer, with FilterIndex 0.
    if (path.isEmpty())
        return {};
    // The dialog writes the chosen entry back into chosenFilter, and its position is turned into a
    // count from 1. The second entry gives 2; a text not in the list gives -1 + 1 = 0.
    return {path, int(filters.indexOf(chosenFilter)) + 1};
}

QStringList TQtDialogService::QtFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read as caption/pattern pairs, and an odd last part is dropped. For example,
    // "Text|*.txt;*.csv|All|*" becomes "Text (*.txt *.csv)" and "All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i],
                                                 QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return filters;
}

std::optional<QColor> TQtDialogService::Color(const QColor& initial, const QString& caption) {
    const QColor chosen = QColorDialog::getColor(initial, ActiveParent(), caption);
    // Cancelling the colour dialog yields an invalid colour, which is mapped to nullopt.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}
