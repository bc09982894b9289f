/*
 * Checks three grid helpers against their edge cases: finding a column's action in a context menu,
 * widening a combo box's drop-down list to its longest item, and fitting a lookup grid's height to
 * its rows. Menus are built from short text descriptions, and each match is reported as a readable
 * position, so a failing row names the item it hit. The lookup tests share one temporary database
 * made in initTestCase and open their own queries on it.
 */
#include "GridWindow.h"
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "output/DBGrid.h"
#include "output/GridHelpers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a popup from a description: "caption" a plain item, "Sub>a,b" a submenu named Sub with items a and b.
QMenu* BuildMenu(const QStringList& description, QObject* owner) {
    auto* popup = new QMenu;
    // The popup has no parent; tying its deletion to the owner frees it when the test's local
    // owner goes out of scope.
    QObject::connect(owner, &QObject::destroyed, popup, &QObject::deleteLater);
    for (const QString& entry : description) {
        // Only the first '>' splits, so "A>b>c" makes submenu A with one item "b>c".
        const qsizetype arrow = entry.indexOf(QLatin1Char('>'));
        if (arrow < 0) {
            popup->addAction(entry);
            continue;
        }
        QMenu* sub = popup->addMenu(entry.left(arrow));
        // Empty pieces are dropped: "Sub>a,,b" gives two items and "Sub>" gives an empty submenu.
        for (const QString& item : entry.mid(arrow + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            sub->addAction(item);
    }
    return popup;
}

// Where an action sits, as "submenu/index" or "index", so that a wrong match shows which item it was.
QString Place(QMenu* popup, QAction* found) {
    if (!found)
        return QStringLiteral("none");
    // Looks one level deep only; an action outside the popup and its direct submenus reports
    // "elsewhere".
    for (QAction* item : popup->actions()) {
        if (item == found)
            return QString::number(popup->actions().indexOf(item));
        if (item->menu() && item->menu()->actions().contains(found))
            return item->text() + QLatin1Char('/') + QString::number(item->menu()->actions().indexOf(found));
    }
    return QStringLiteral("elsewhere");
}

TGridColumn NumberColumn() {
    TGridColumn column;
    column.FieldName = QStringLiteral("i");
    column.Title = QStringLiteral("№");
    return column;
}

} // namespace

class TestGridHelpers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void findColumnMenuItem_data();
    void findColumnMenuItem();
    void findColumnMenuItemWithoutMenu();
    void fitDropDownWidth_data();
    void fitDropDownWidth();
    void fitDropDownWidthShowsInThePopup();
    void fitLookupHeight_data();
    void fitLookupHeight();
    void fitLookupHeightLeavesHiddenOrClosedGrid();

private:
    std::unique_ptr<TTempDatabase> FDatabase;
};

void TestGridHelpers::initTestCase() {
    FDatabase = std::make_unique<TTempDatabase>();
}

void TestGridHelpers::cleanupTestCase() {
    FDatabase.reset();
}

void TestGridHelpers::findColumnMenuItem_data() {
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("place");
    // The rows pin down the search: only a submenu captioned Столбцы is searched, and captions
    // match case-sensitively. The first of equal captions wins, and plain items or other submenus
    // with the same caption are never returned.
    QTest::newRow("in the submenu") << QStringList{u"Удалить"_s, u"Столбцы>Книга,Автор,Оценка"_s} << "Автор"
                                    << "Столбцы/1";
    QTest::newRow("first of equal captions") << QStringList{u"Столбцы>Книга,Автор,Книга"_s} << "Книга"
                                             << "Столбцы/0";
    QTest::newRow("not among the columns") << QStringList{u"Столбцы>Книга,Автор"_s} << "Оценка"
                                           << "none";
    QTest::newRow("captions match exactly") << QStringList{u"Столбцы>Книга,Автор"_s} << "книга"
                                            << "none";
    QTest::newRow("a plain item of the same caption") << QStringList{u"Книга"_s, u"Столбцы>Автор"_s} << "Книга"
                                                      << "none";
    QTest::newRow("another submenu") << QStringList{u"Найти>Книга"_s, u"Столбцы>Автор,Книга"_s} << "Книга"
                                     << "Столбцы/1";
    QTest::newRow("no column submenu") << QStringList{u"Найти>Книга,Автор"_s, u"Экспорт"_s} << "Книга"
                                       << "none";
    QTest::newRow("a plain item captioned Столбцы") << QStringList{u"Столбцы"_s, u"Книга"_s} << "Книга"
                                                    << "none";
}

void TestGridHelpers::findColumnMenuItem() {
    QFETCH(QStringList, menu);
    QFETCH(QString, caption);
    QFETCH(QString, place);
    QObject owner;
    QMenu* popup = BuildMenu(menu, &owner);
    QAction* found = GridHelpers::FindColumnMenuItem(popup, caption);
    QCOMPARE(Place(popup, found), place);
    // The position alone could match by accident, so the returned action's caption is checked too.
    if (found)
        QCOMPARE(found->text(), caption);
}

void TestGridHelpers::findColumnMenuItemWithoutMenu() {
    // A null menu is accepted and gives no action.
    QCOMPARE(GridHelpers::FindColumnMenuItem(nullptr, QStringLiteral("Книга")), nullptr);
}

void TestGridHelpers::fitDropDownWidth_data() {
    QTest::addColumn<int>("boxWidth");
    QTest::addColumn<QStringList>("items");
    // The item whose width counts, empty when the box's own width stays.
    QTest::addColumn<QString>("longest");
    QTest::newRow("no items") << 60 << QStringList() << QString();
    QTest::newRow("items fit the box") << 400 << QStringList{u"Чехов"_s, u"Гоголь"_s} << QString();
    QTest::newRow("longer item widens") << 40 << QStringList{u"Чехов"_s, u"Салтыков-Щедрин"_s, u"Гоголь"_s}
                                        << "Салтыков-Щедрин";
    // Cyrillic letters take two bytes, so six of them outweigh eleven Latin ones.
    QTest::newRow("longest by bytes, not letters") << 20 << QStringList{u"WWWWWWWWWWW"_s, u"Иванов"_s} << "Иванов";
    // Both items are four bytes long, so the first one's width counts even where it is the
    // narrower. The reversed row shows that order decides, not pixel width.
    QTest::newRow("first of equal lengths") << 20 << QStringList{u"iiii"_s, u"WWWW"_s} << "iiii";
    QTest::newRow("first of equal lengths, reversed") << 20 << QStringList{u"WWWW"_s, u"iiii"_s} << "WWWW";
}

void TestGridHelpers::fitDropDownWidth() {
    QFETCH(int, boxWidth);
    QFETCH(QStringList, items);
    QFETCH(QString, longest);
    QComboBox box;
    box.addItems(items);
    box.setFixedWidth(boxWidth);
    // A list widened earlier for other items must not stay wide.
    box.view()->setMinimumWidth(900);

    GridHelpers::FitDropDownWidth(&box);
    // The expected width is the longest item's pixel advance plus 10, or the box width when no
    // item counts; for example, 400 against "Чехов" and "Гоголь" stays 400.
    const int expected = longest.isEmpty() ? boxWidth : box.fontMetrics().horizontalAdvance(longest) + 10;
    // Guards the data: a row naming a longest item must make the list at least as wide as the box.
    QVERIFY(expected >= boxWidth);
    QCOMPARE(box.view()->minimumWidth(), expected);
    // Only the list is widened; the closed box keeps its fixed width.
    QCOMPARE(box.width(), boxWidth);
}

void TestGridHelpers::fitDropDownWidthShowsInThePopup() {
    QComboBox box;
    box.addItems({QStringLiteral("Толстой"), QStringLiteral("Достоевский Фёдор Михайлович")});
    box.setFixedWidth(50);
    box.show();
    GridHelpers::FitDropDownWidth(&box);
    // Opening the popup shows that the minimum width reaches the list actually displayed, not just
    // the property.
    box.showPopup();
    const int longest = box.fontMetrics().horizontalAdvance(QStringLiteral("Достоевский Фёдор Михайлович")) + 10;
    QVERIFY2(box.view()->width() >= longest, qPrintable(QString::number(box.view()->width())));
    box.hidePopup();
}

void TestGridHelpers::fitLookupHeight_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("height");
    // The expected heights follow 4 + 17 × min(rows, maxRows); for example, 8 rows with a maximum
    // of 2 give 4 + 34 = 38.
    QTest::newRow("one row") << 1 << 5 << 21;
    QTest::newRow("fewer than the maximum") << 3 << 5 << 55;
    QTest::newRow("exactly the maximum") << 5 << 5 << 89;
    QTest::newRow("more than the maximum") << 8 << 5 << 89;
    QTest::newRow("another maximum") << 8 << 2 << 38;
}

void TestGridHelpers::fitLookupHeight() {
    QFETCH(int, rows);
    QFETCH(int, maxRows);
    QFETCH(int, height);
    TDataSet query(FDatabase->DB());
    // A recursive query yields the numbers 1 to N, so the grid gets exactly the requested row
    // count.
    query.SetSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :N) "
                                "SELECT i FROM n"));
    query.SetParam(QStringLiteral("N"), rows);
    query.Open();
    QCOMPARE(query.RecordCount(), rows);
    TDBGrid grid;
    grid.SetColumns({NumberColumn()});
    grid.SetDataSet(&query);
    grid.resize(200, 300);
    // Shown before fitting, since a hidden grid is left as it is.
    grid.show();

    GridHelpers::FitLookupHeight(&grid, maxRows);
    QCOMPARE(grid.height(), height);
}

void TestGridHelpers::fitLookupHeightLeavesHiddenOrClosedGrid() {
    TDataSet query(FDatabase->DB());
    query.SetSQL(QStringLiteral("SELECT 1 AS i UNION ALL SELECT 2"));
    query.Open();
    TDBGrid grid;
    grid.SetColumns({NumberColumn()});
    grid.SetDataSet(&query);
    grid.resize(200, 300);

    // While the grid is hidden, its 300-pixel height stays.
    GridHelpers::FitLookupHeight(&grid, 5);
    QCOMPARE(grid.height(), 300);

    grid.show();
    query.Close();
    // A shown grid over a closed query also keeps its height.
    GridHelpers::FitLookupHeight(&grid, 5);
    QCOMPARE(grid.height(), 300);

    query.SetSQL(QStringLiteral("SELECT 1 AS i WHERE 0"));
    query.Open();
    // An open query with no rows leaves the height as well.
    GridHelpers::FitLookupHeight(&grid, 5);
    QCOMPARE(grid.height(), 300);

    query.Close();
    query.SetSQL(QStringLiteral("SELECT 1 AS i UNION ALL SELECT 2"));
    query.Open();
    GridHelpers::FitLookupHeight(&grid, 5);
    // With two rows back, the same grid fits to 38, matching the two-row expectation above.
    QCOMPARE(grid.height(), 38);
}

TOMELOG_REGISTER_TEST(TestGridHelpers)
#include "TestGridHelpers.moc"
