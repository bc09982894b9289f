#pragma once

#include "storage/DataSet.h"

#include <QStringList>
#include <QWidget>

class QAction;
class QMenu;
class TColumnMenus;
class TConnection;
class TDBGrid;

// A list window as the program builds one: a named form holding a grid over the library's books, with a row
// menu and the column menus. Its query comes first so that it outlives the grid.
class TGridWindow {
public:
    static const QStringList Titles; // design order: "Книга", "Автор", "Оценка", "Комментарий"
    static constexpr int RowCount = 3;

    // Adds RowCount books with their authors to an empty library.
    static void FillLibrary(TConnection& db);

    explicit TGridWindow(TConnection& db, const QString& formName = QStringLiteral("MainFm"));
    ~TGridWindow();

    // Column titles as the grid shows them, hidden columns included, leftmost first.
    QStringList ShownOrder() const;
    // The sum of the widths of the shown columns.
    int ShownWidth() const;

    TDataSet Query;
    QWidget Form;
    TDBGrid* Grid;
    QMenu* RowMenu;
    QAction* DeleteItem;
    TColumnMenus* Menus;
};
