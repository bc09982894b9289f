/*
 * Checks the column menus that TColumnMenus adds to a TGridWindow: a "Столбцы" submenu at the head
 * of the row menu, and a title menu over the column headers. Both menus list the columns with
 * check marks. Columns are hidden and shown from either menu, and the grid's visibility and both
 * menus' checks must agree. A right press on the titles must open the title menu, a right click on
 * a row must open the row menu, and the grid's active menu must return to the row menu once the
 * title menu closes. One temporary library database serves all the tests.
 */
#include "GridWindow.h"
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "output/ColumnMenus.h"
#include "output/DBGrid.h"
#include "output/GridHelpers.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

namespace {

// Gives the texts of a menu's actions in order, for comparing with TGridWindow::Titles.
QStringList Captions(const QMenu* menu) {
    QStringList captions;
    for (const QAction* item : menu->actions())
        captions << item->text();
    return captions;
}

QList<bool> Checks(const QMenu* menu) {
    QList<bool> checks;
    for (const QAction* item : menu->actions())
        checks << item->isChecked();
    return checks;
}

// Visibility is indexed by logical column, not by display position.
QList<bool> Visibility(const TDBGrid* grid) {
    QList<bool> visible;
    for (int column = 0; column < grid->ColumnCount(); ++column)
        visible << grid->IsColumnVisible(column);
    return visible;
}

// A right press in the title row, as the user makes it; the grid opens the title menu on the press.
void RightPressOnTitles(TDBGrid* grid, int x = 30) {
    // The point is in header-viewport coordinates; x 30 falls inside the leftmost title, and only
    // the press is sent.
    QTest::mousePress(grid->horizontalHeader()->viewport(), Qt::RightButton, {}, QPoint(x, 10));
}

// A right click on a row: the press, and the context menu request the window system sends after it.
void RightClickOnRow(TDBGrid* grid, int row) {
    QWidget* rows = grid->viewport();
    // Uses the centre of the row's first cell, so the click lands on that row whatever the row
    // height.
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(rows, Qt::RightButton, {}, at);
    // The local and global positions both point at the same cell centre the click used.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, rows->mapToGlobal(at));
    QApplication::sendEvent(rows, &request);
}

void ClickItem(QMenu* menu, int index) {
    QAction* item = menu->actions().at(index);
    // Clicks inside the item's own geometry, so the menu treats it as a user choice and closes.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

} // namespace

class TestColumnMenus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void menusListTheColumns();
    void hideFromRowMenuThenShowFromTitleMenu_data();
    void hideFromRowMenuThenShowFromTitleMenu();
    void titleMenuClickHidesAShownColumn();
    void rightPressChoosesTheMenu_data();
    void rightPressChoosesTheMenu();
    void rowMenuReturnsAfterTitleMenu();

private:
    std::unique_ptr<TTempDatabase> FDatabase;
};

void TestColumnMenus::initTestCase() {
    // The library is filled once; each test builds its own window over the same three books.
    FDatabase = std::make_unique<TTempDatabase>();
    TGridWindow::FillLibrary(FDatabase->DB());
}

void TestColumnMenus::cleanupTestCase() {
    FDatabase.reset();
}

void TestColumnMenus::menusListTheColumns() {
    TGridWindow window(FDatabase->DB());
    QMenu* columns = window.Menus->ColumnsMenu();
    QMenu* titles = window.Menus->TitleMenu();

    // The submenu heads the row menu; the window's own items follow unchanged.
    const QList<QAction*> rowItems = window.RowMenu->actions();
    // Four items: the submenu, the delete item, the separator and the export item.
    QCOMPARE(rowItems.size(), 4);
    QCOMPARE(rowItems.first()->menu(), columns);
    QCOMPARE(rowItems.first()->text(), QStringLiteral("Столбцы"));
    // The delete item sits at index 1, which shows the submenu was put in front and not appended.
    QCOMPARE(rowItems.at(1), window.DeleteItem);

    QCOMPARE(Captions(columns), TGridWindow::Titles);
    QCOMPARE(Captions(titles), TGridWindow::Titles);
    // All four columns start out shown.
    QCOMPARE(Checks(columns), QList<bool>(4, true));
    for (const QAction* item : columns->actions())
        QVERIFY(item->isCheckable());
    QCOMPARE(titles->objectName(), QStringLiteral("ColPopup"));
    QCOMPARE(window.Grid->RowMenu(), window.RowMenu);
    QCOMPARE(window.Grid->TitleMenu(), titles);
    // While no title menu is open, the row menu is the active one.
    QCOMPARE(window.Grid->ActiveMenu(), window.RowMenu);
    // The lookup searches the row menu by caption; "Оценка" is column 2, so it returns the
    // submenu's third action.
    QCOMPARE(GridHelpers::FindColumnMenuItem(window.RowMenu, QStringLiteral("Оценка")), columns->actions().at(2));
}

void TestColumnMenus::hideFromRowMenuThenShowFromTitleMenu_data() {
    QTest::addColumn<int>("column");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 2;
    QTest::newRow("last") << 3;
}

void TestColumnMenus::hideFromRowMenuThenShowFromTitleMenu() {
    QFETCH(int, column);
    TGridWindow window(FDatabase->DB());
    QMenu* columns = window.Menus->ColumnsMenu();
    QMenu* titles = window.Menus->TitleMenu();
    QList<bool> expected(4, true);

    // trigger toggles the checkable item, so the column is hidden and its check clears.
    columns->actions().at(column)->trigger();
    expected[column] = false;
    QCOMPARE(Visibility(window.Grid), expected);
    QCOMPARE(Checks(columns), expected);

    RightPressOnTitles(window.Grid);
    QVERIFY(titles->isVisible());
    // The title menu's checks reflect the grid at the moment the menu opens.
    QCOMPARE(Checks(titles), expected);

    // Clicking the hidden column's item shows the column again and closes the menu.
    ClickItem(titles, column);
    expected[column] = true;
    QVERIFY(!titles->isVisible());
    QCOMPARE(Visibility(window.Grid), expected);
    QCOMPARE(Checks(columns), expected);
    // The menu is opened again to confirm its marks were refreshed.
    RightPressOnTitles(window.Grid);
    QCOMPARE(Checks(titles), expected);
    // Closes the menu so no popup stays open when the window goes away.
    titles->hide();
}

// The title menu's own check marks never decide: a second column hidden from the title menu stays in step.
void TestColumnMenus::titleMenuClickHidesAShownColumn() {
    TGridWindow window(FDatabase->DB());
    QMenu* titles = window.Menus->TitleMenu();
    RightPressOnTitles(window.Grid);
    ClickItem(titles, 1);
    RightPressOnTitles(window.Grid);
    ClickItem(titles, 3);
    // Column 1 and then column 3 are hidden, leaving {true, false, true, false}.
    const QList<bool> expected = {true, false, true, false};
    QCOMPARE(Visibility(window.Grid), expected);
    QCOMPARE(Checks(window.Menus->ColumnsMenu()), expected);
    RightPressOnTitles(window.Grid);
    QCOMPARE(Checks(titles), expected);
    titles->hide();
}

void TestColumnMenus::rightPressChoosesTheMenu_data() {
    QTest::addColumn<bool>("onTitles");
    QTest::addColumn<int>("row");
    // The row value is not used for the title case.
    QTest::newRow("title row") << true << -1;
    QTest::newRow("first row") << false << 0;
    // RowCount - 1 is 2, the last of the three books.
    QTest::newRow("last row") << false << TGridWindow::RowCount - 1;
}

void TestColumnMenus::rightPressChoosesTheMenu() {
    QFETCH(bool, onTitles);
    QFETCH(int, row);
    TGridWindow window(FDatabase->DB());
    QMenu* titles = window.Menus->TitleMenu();
    if (onTitles) {
        RightPressOnTitles(window.Grid);
        // The window system's request that follows the press must not open the row menu as well.
        QWidget* header = window.Grid->horizontalHeader()->viewport();
        // The request uses the same point as the press, (30, 10), in header-viewport coordinates.
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(30, 10), header->mapToGlobal(QPoint(30, 10)));
        QApplication::sendEvent(header, &request);
    } else {
        RightClickOnRow(window.Grid, row);
    }
    QMenu* expected = onTitles ? titles : window.RowMenu;
    QMenu* other = onTitles ? window.RowMenu : titles;
    // ActiveMenu names the menu the grid opened for this click.
    QCOMPARE(window.Grid->ActiveMenu(), expected);
    QVERIFY(expected->isVisible());
    QVERIFY(!other->isVisible());
    if (!onTitles)
        QCOMPARE(window.Grid->CurrentRow(), row);
    expected->hide();
}

void TestColumnMenus::rowMenuReturnsAfterTitleMenu() {
    TGridWindow window(FDatabase->DB());
    QMenu* titles = window.Menus->TitleMenu();
    // x 60 also falls in the first title; the title menu is the active one only while it is shown.
    RightPressOnTitles(window.Grid, 60);
    QVERIFY(titles->isVisible());
    QCOMPARE(window.Grid->ActiveMenu(), titles);
    titles->hide();
    // Hiding the title menu is enough to make the row menu active again.
    QCOMPARE(window.Grid->ActiveMenu(), window.RowMenu);

    RightClickOnRow(window.Grid, 1);
    QVERIFY(window.RowMenu->isVisible());
    QVERIFY(!titles->isVisible());
    window.RowMenu->hide();
}

TOMELOG_REGISTER_TEST(TestColumnMenus)
#include "TestColumnMenus.moc"
