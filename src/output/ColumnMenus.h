#pragma once

#include <QObject>

class QAction;
class QMenu;
class TDBGrid;

// The two column menus of a list grid: the "Столбцы" submenu at the top of the row menu, one check item per
// column, and the title menu ColPopup with the same captions, which a right press in the grid's title row
// opens instead of the row menu. Both show and hide the grid's columns; the submenu's check marks are the
// truth, the title menu copies them each time it opens.
class TColumnMenus : public QObject {
    Q_OBJECT
public:
    // Makes rowMenu the grid's row menu and the new title menu its title menu. The grid's columns must be set.
    TColumnMenus(TDBGrid* grid, QMenu* rowMenu, QObject* parent = nullptr);

    QMenu* ColumnsMenu() const { return FColumnsMenu; }
    QMenu* TitleMenu() const { return FColPopup; }

private:
    void BuildColumnsMenu(QMenu* rowMenu);
    void BuildTitleMenu();

    // A submenu item was clicked: its column is shown exactly when the item is now checked.
    void tgColVisible(QAction* item);
    // A title menu item was clicked: the submenu item with the same index does the work.
    void tgTitleColVisible(QAction* item);
    void ColPopupPopup();

    TDBGrid* FGrid;
    QMenu* FColumnsMenu = nullptr;
    QMenu* FColPopup = nullptr;
};
