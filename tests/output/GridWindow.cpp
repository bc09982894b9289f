/*
 * Builds the list window used by the column-menu tests. FillLibrary puts three authors and three
 * books into the database. The constructor opens a query over the books with their authors and
 * lays a grid over the whole form. It then gives the grid the four columns of Titles and attaches
 * a row menu and the column menus. ShownOrder and ShownWidth read the grid's current layout back
 * for the tests' checks.
 */
#include "GridWindow.h"

#include "output/ColumnMenus.h"
#include "output/DBGrid.h"
#include "storage/Connection.h"

#include <QMenu>
#include <QVBoxLayout>

const QStringList TGridWindow::Titles = {QStringLiteral("Книга"), QStringLiteral("Автор"), QStringLiteral("Оценка"),
                                         QStringLiteral("Комментарий")};

void TGridWindow::FillLibrary(TConnection& db) {
    db.ExecuteDirect(QStringLiteral("INSERT INTO Authors (ROWID, LName, FName) VALUES (1, 'Толстой', 'Лев'), "
                                    "(2, 'Чехов', 'Антон'), (3, 'Гоголь', 'Николай')"));
    // The books get no explicit ROWID, so the query's ORDER BY b.ROWID lists them in insertion
    // order.
    db.ExecuteDirect(QStringLiteral("INSERT INTO Books (Title, AuthorID, Rating, Comment) VALUES "
                                    "('Война и мир', 1, '5', 'длинная'), ('Палата № 6', 2, '4', NULL), "
                                    "('Шинель', 3, '5', 'короткая')"));
}

TGridWindow::TGridWindow(TConnection& db, const QString& formName) : Query(db) {
    Query.SetSQL(QStringLiteral("SELECT b.Title, a.LName, b.Rating, b.Comment FROM Books b "
                                "LEFT JOIN Authors a ON a.ROWID = b.AuthorID ORDER BY b.ROWID"));
    Query.Open();
    Form.setObjectName(formName);
    Form.resize(640, 300);
    Grid = new TDBGrid(&Form);
    Grid->setObjectName(QStringLiteral("ListGd"));
    auto* layout = new QVBoxLayout(&Form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid);
    // fields and widths must stay index-aligned with Titles, because the loop runs over
    // Titles.size().
    const QStringList fields = {QStringLiteral("Title"), QStringLiteral("LName"), QStringLiteral("Rating"),
                                QStringLiteral("Comment")};
    const int widths[] = {200, 150, 50, 120};
    QList<TGridColumn> columns;
    for (int i = 0; i < Titles.size(); ++i) {
        TGridColumn column;
        column.FieldName = fields[i];
        column.Title = Titles[i];
        column.Width = widths[i];
        columns << column;
    }
    Grid->SetColumns(columns);
    Grid->SetDataSet(&Query);
    RowMenu = new QMenu(&Form);
    RowMenu->setObjectName(QStringLiteral("RLPopup"));
    // The delete action is kept so tests can find it again after the column menus add their
    // submenu at the top of the row menu.
    DeleteItem = RowMenu->addAction(QStringLiteral("Удалить записи"));
    RowMenu->addSeparator();
    RowMenu->addAction(QStringLiteral("Экспорт..."));
    // TColumnMenus receives the finished row menu, so it is built only after the window's own
    // items exist.
    Menus = new TColumnMenus(Grid, RowMenu, &Form);
    Form.show();
}

TGridWindow::~TGridWindow() = default;

QStringList TGridWindow::ShownOrder() const {
    QStringList order;
    // For each display position, scans every logical column for the one placed there; hidden
    // columns still hold a position and are listed.
    for (int position = 0; position < Grid->ColumnCount(); ++position) {
        for (int column = 0; column < Grid->ColumnCount(); ++column) {
            if (Grid->ColumnPosition(column) == position)
                order << Grid->Column(column).Title;
        }
    }
    return order;
}

int TGridWindow::ShownWidth() const {
    int width = 0;
    for (int column = 0; column < Grid->ColumnCount(); ++column)
        width += Grid->IsColumnVisible(column) ? Grid->ColumnWidthOf(column) : 0;
    return width;
}
