/*
 * Builds the columns submenu and the title menu of a grid and keeps them in step with its column
 * visibility. The submenu is built first because the title menu copies its captions in the same
 * order. Clicks in the title menu are passed on to the submenu item at the same index, so every
 * visibility change goes through tgColVisible.
 */
#include "output/ColumnMenus.h"

#include "output/DBGrid.h"
#include "output/GridHelpers.h"

#include <QMenu>

TColumnMenus::TColumnMenus(TDBGrid* grid, QMenu* rowMenu, QObject* parent) : QObject(parent), FGrid(grid) {
    BuildColumnsMenu(rowMenu);
    BuildTitleMenu();
    FGrid->SetRowMenu(rowMenu);
    // The grid goes back to the row menu by itself when the title menu hides.
    FGrid->SetTitleMenu(FColPopup);
}

void TColumnMenus::BuildColumnsMenu(QMenu* rowMenu) {
    FColumnsMenu = new QMenu(GridHelpers::ColumnsCaption, rowMenu);
    FColumnsMenu->setObjectName(QStringLiteral("ColumnsMenu"));
    for (int i = 0; i < FGrid->ColumnCount(); ++i) {
        QAction* item = FColumnsMenu->addAction(FGrid->Column(i).Title);
        item->setCheckable(true);
        item->setChecked(FGrid->IsColumnVisible(i));
    }
    const QList<QAction*> existing = rowMenu->actions();
    // Goes before the first existing action, so it sits at the top; an empty row menu just gets it
    // added.
    rowMenu->insertMenu(existing.isEmpty() ? nullptr : existing.first(), FColumnsMenu);
    connect(FColumnsMenu, &QMenu::triggered, this, &TColumnMenus::tgColVisible);
}

void TColumnMenus::BuildTitleMenu() {
    FColPopup = new QMenu(FGrid);
    FColPopup->setObjectName(QStringLiteral("ColPopup"));
    const QList<QAction*> columns = FColumnsMenu->actions();
    for (const QAction* column : columns)
        FColPopup->addAction(column->text())->setCheckable(true);
    connect(FColPopup, &QMenu::triggered, this, &TColumnMenus::tgTitleColVisible);
    connect(FColPopup, &QMenu::aboutToShow, this, &TColumnMenus::ColPopupPopup);
}

void TColumnMenus::tgColVisible(QAction* item) {
    // The item flipped its own check mark before the click reached here.
    FGrid->SetColumnVisible(FGrid->FindColumnByTitle(item->text()), item->isChecked());
}

void TColumnMenus::tgTitleColVisible(QAction* item) {
    const qsizetype index = FColPopup->actions().indexOf(item);
    const QList<QAction*> columns = FColumnsMenu->actions();
    // Triggering flips the submenu item's check mark and reaches tgColVisible, as if that item had
    // been clicked.
    if (index >= 0 && index < columns.size())
        columns[index]->trigger();
}

void TColumnMenus::ColPopupPopup() {
    const QList<QAction*> titles = FColPopup->actions();
    const QList<QAction*> columns = FColumnsMenu->actions();
    // Items pair up by index because the title menu was built from the submenu's actions in order;
    // the bound on both sizes covers lists that differ in length.
    for (qsizetype i = 0; i < titles.size() && i < columns.size(); ++i)
        titles[i]->setChecked(columns[i]->isChecked());
}
