/*
 * Checks the SQL text TSQLGen builds from a base query, conditions and a clickable sort column.
 * The full text is the base, then WHERE with the conditions joined by AND, a space, and an ORDER
 * BY on lower() of the column. ToggleSort cycles ascending, descending, unsorted. The read-SQL
 * methods decide when sorting and filtering can move from SQLite into memory, and some generated
 * texts are run on an in-memory SQLite table.
 */
#include "TestRegistry.h"
#include "storage/SQLGen.h"

#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QString Base = QStringLiteral("SELECT ROWID, * FROM Books");

// Runs a builder's text on a scratch table and gives the first column of every row, NULL as "<null>".
QStringList RunOnScratchTable(const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE Books (Title TEXT, Cnt INTEGER, Added REAL);"
                 "INSERT INTO Books VALUES ('b', 9, 2460310.5), ('A', 10, 2457354.5), ('C', NULL, 2451544.5),"
                 " ('ж', 100, 2460369.5), ('Б', 2, 1721425.5);",
                 nullptr, nullptr, nullptr);
    QStringList rows;
    sqlite3_stmt* stmt = nullptr;
    // A prepare failure becomes a row starting with <error>, so a broken statement shows in the
    // comparison rather than as an empty list.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        rows << QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(db));
    // stmt stays null after a failed prepare, which skips the loop.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        rows << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

} // namespace

class TestSQLGen : public QObject {
    Q_OBJECT

private slots:
    // Steps: "add:C", "set:C" or "clear".
    void conditions_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("sql");
        // With nothing set, the text still ends in two spaces, where the condition and sort parts
        // would go.
        QTest::newRow("new builder") << QStringList{} << Base + u"  "_s;
        QTest::newRow("one") << QStringList{u"add:Rating = '5'"_s} << Base + u" WHERE Rating = '5'  "_s;
        QTest::newRow("two") << QStringList{u"add:C1"_s, u"add:C2"_s} << Base + u" WHERE C1 AND C2  "_s;
        QTest::newRow("three in order") << QStringList{u"add:C1"_s, u"add:C2"_s, u"add:C3"_s}
                                        << Base + u" WHERE C1 AND C2 AND C3  "_s;
        QTest::newRow("set replaces all")
            << QStringList{u"add:C1"_s, u"add:C2"_s, u"set:C3"_s} << Base + u" WHERE C3  "_s;
        QTest::newRow("add after set") << QStringList{u"add:C1"_s, u"set:C2"_s, u"add:C3"_s}
                                       << Base + u" WHERE C2 AND C3  "_s;
        QTest::newRow("clear") << QStringList{u"add:C1"_s, u"add:C2"_s, u"clear"_s} << Base + u"  "_s;
        QTest::newRow("add after clear") << QStringList{u"add:C1"_s, u"clear"_s, u"add:C4"_s}
                                         << Base + u" WHERE C4  "_s;
        // Conditions are joined as given, without parentheses, so the result reads A OR (B AND C)
        // in SQL precedence.
        QTest::newRow("OR not wrapped") << QStringList{u"add:A OR B"_s, u"add:C"_s}
                                        << Base + u" WHERE A OR B AND C  "_s;
    }
    void conditions() {
        QFETCH(QStringList, steps);
        QFETCH(QString, sql);
        TSQLGen gen(Base);
        for (const QString& step : steps) {
            if (step.startsWith(u"add:"_s))
                gen.AddCondition(step.mid(4));
            else if (step.startsWith(u"set:"_s))
                gen.SetCondition(step.mid(4));
            else
                gen.ClearConditions();
        }
        QCOMPARE(gen.GetSQL(), sql);
        QCOMPARE(gen.GetSortDir(), QString());
    }

    // Column titles clicked in order, the direction after each click, and the text after the last.
    void toggleSort_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("dirs");
        QTest::addColumn<QString>("sql");
        QTest::newRow("once") << QStringList{u"Title"_s} << QStringList{u"ASC"_s}
                              << Base + u"  ORDER BY lower(Title) ASC"_s;
        QTest::newRow("twice") << QStringList{u"Title"_s, u"Title"_s} << QStringList{u"ASC"_s, u"DESC"_s}
                               << Base + u"  ORDER BY lower(Title) DESC"_s;
        // The third click on the same column clears the sort, and the direction becomes an empty
        // string.
        QTest::newRow("three times") << QStringList{u"Title"_s, u"Title"_s, u"Title"_s}
                                     << QStringList{u"ASC"_s, u"DESC"_s, u""_s} << Base + u"  "_s;
        QTest::newRow("four times") << QStringList{u"Title"_s, u"Title"_s, u"Title"_s, u"Title"_s}
                                    << QStringList{u"ASC"_s, u"DESC"_s, u""_s, u"ASC"_s}
                                    << Base + u"  ORDER BY lower(Title) ASC"_s;
        QTest::newRow("new column starts ascending")
            << QStringList{u"Title"_s, u"Name"_s} << QStringList{u"ASC"_s, u"ASC"_s}
            << Base + u"  ORDER BY lower(Name) ASC"_s;
        QTest::newRow("new column after descending")
            << QStringList{u"Title"_s, u"Title"_s, u"Name"_s} << QStringList{u"ASC"_s, u"DESC"_s, u"ASC"_s}
            << Base + u"  ORDER BY lower(Name) ASC"_s;
        // Once unsorted, a new column starts from ascending again.
        QTest::newRow("new column after unsorted")
            << QStringList{u"Title"_s, u"Title"_s, u"Title"_s, u"Name"_s, u"Name"_s}
            << QStringList{u"ASC"_s, u"DESC"_s, u""_s, u"ASC"_s, u"DESC"_s} << Base + u"  ORDER BY lower(Name) DESC"_s;
        QTest::newRow("back to the first column")
            << QStringList{u"Title"_s, u"Name"_s, u"Title"_s} << QStringList{u"ASC"_s, u"ASC"_s, u"ASC"_s}
            << Base + u"  ORDER BY lower(Title) ASC"_s;
        // Column names are compared case-sensitively, so title counts as a new column.
        QTest::newRow("case-sensitive names") << QStringList{u"Title"_s, u"title"_s} << QStringList{u"ASC"_s, u"ASC"_s}
                                              << Base + u"  ORDER BY lower(title) ASC"_s;
    }
    void toggleSort() {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, dirs);
        QFETCH(QString, sql);
        TSQLGen gen(Base);
        for (qsizetype i = 0; i < clicks.size(); ++i) {
            gen.ToggleSort(clicks.at(i));
            QCOMPARE(gen.GetSortDir(), dirs.at(i));
        }
        QCOMPARE(gen.GetSQL(), sql);
    }

    void conditionsAndSort() {
        TSQLGen gen(Base);
        gen.ToggleSort(u"Title"_s);
        gen.AddCondition(u"C1"_s);
        gen.ToggleSort(u"Title"_s);
        gen.AddCondition(u"C2"_s);
        QCOMPARE(gen.GetSQL(), Base + u" WHERE C1 AND C2  ORDER BY lower(Title) DESC"_s);
        // Changing the conditions leaves the sort alone.
        gen.ClearConditions();
        QCOMPARE(gen.GetSQL(), Base + u"  ORDER BY lower(Title) DESC"_s);
    }

    // Names longer than 255 bytes are cut on a character boundary, and the cut name still cycles.
    void longSortField_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ascii") << QString(300, u'x') << QString(255, u'x');
        // Each ж takes two bytes in UTF-8, so 255 bytes hold 127 of them, using 254 bytes.
        QTest::newRow("cyrillic") << QString(200, QChar(0x436)) << QString(127, QChar(0x436));
        QTest::newRow("exactly 255") << QString(255, u'x') << QString(255, u'x');
    }
    void longSortField() {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        TSQLGen gen(Base);
        gen.ToggleSort(column);
        QCOMPARE(gen.GetSQL(), Base + u"  ORDER BY lower("_s + stored + u") ASC"_s);
        // The second click on the full name gives DESC, so the comparison uses the cut name.
        gen.ToggleSort(column);
        QCOMPARE(gen.GetSortDir(), QStringLiteral("DESC"));
    }

    // The text really runs, and lower() makes every sort a text sort.
    void sortOrderInSQLite_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("rows");
        const auto row = [](const char* name, const char* shown, const char* column, int clicks,
                            const QStringList& rows) {
            QTest::newRow(name) << QString::fromUtf8(shown) << QString::fromUtf8(column) << clicks << rows;
        };
        // lower() turns counts into text, so 10 < 100 < 2 < 9. SQLite puts NULL first when
        // ascending and last when descending.
        row("count as text, NULL first", "Cnt", "Cnt", 1, {u"<null>"_s, u"10"_s, u"100"_s, u"2"_s, u"9"_s});
        row("count descending, NULL last", "Cnt", "Cnt", 2, {u"9"_s, u"2"_s, u"100"_s, u"10"_s, u"<null>"_s});
        // Every Added value has seven digits before the point, so text order matches numeric order
        // here.
        row("julian days in date order", "Title", "Added", 1, {u"Б"_s, u"C"_s, u"A"_s, u"b"_s, u"ж"_s});
        // SQLite's built-in lower() folds only ASCII letters, so A, b, C sort together. The
        // Cyrillic letters, with higher code points, come after them in code order.
        row("latin folded, cyrillic not", "Title", "Title", 1, {u"A"_s, u"b"_s, u"C"_s, u"Б"_s, u"ж"_s});
    }
    void sortOrderInSQLite() {
        QFETCH(QString, shown);
        QFETCH(QString, column);
        QFETCH(int, clicks);
        QFETCH(QStringList, rows);
        TSQLGen gen(u"SELECT "_s + shown + u" FROM Books"_s);
        for (int i = 0; i < clicks; ++i)
            gen.ToggleSort(column);
        QCOMPARE(RunOnScratchTable(gen.GetSQL()), rows);
    }

    // A reader sorting in memory sorts on result columns only; an expression (a series by its number) stays with
    // SQLite, which alone can compute it.
    void readSQLForMemorySort_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("inMemory");
        // A plain column name, including a Cyrillic one with an underscore and digit, can be
        // sorted in memory. A text starting with a digit or containing operators cannot.
        QTest::newRow("column ascending") << QStringLiteral("Title") << 1 << true;
        QTest::newRow("column descending") << QStringLiteral("Title") << 2 << true;
        QTest::newRow("column unsorted") << QStringLiteral("Title") << 3 << true;
        QTest::newRow("cyrillic alias") << QStringLiteral("Автор_2") << 1 << true;
        QTest::newRow("expression") << QStringLiteral("Series||char(1)||SeriesNo") << 1 << false;
        // Unsorted, there is nothing for SQLite to compute, so even an expression reads unsorted.
        QTest::newRow("expression unsorted") << QStringLiteral("printf('%05d',Pages)") << 3 << true;
        QTest::newRow("leading digit") << QStringLiteral("2x") << 1 << false;
    }
    void readSQLForMemorySort() {
        QFETCH(QString, column);
        QFETCH(int, clicks);
        QFETCH(bool, inMemory);
        TSQLGen gen(Base);
        for (int i = 0; i < clicks; ++i)
            gen.ToggleSort(column);
        // In memory, the read drops the ORDER BY and the sort field is handed over. Otherwise the
        // read is the full SQL and the memory sort field is empty.
        QCOMPARE(gen.GetReadSQL(), inMemory ? gen.GetUnsortedSQL() : gen.GetSQL());
        QCOMPARE(gen.GetMemorySortField(), inMemory ? gen.GetSortField() : QString());
    }

    // Conditions that rows can be tested by leave the read unfiltered; one that only SQLite can test keeps them all
    // in the SQL.
    void readSQLForMemoryFilter_data() {
        QTest::addColumn<bool>("secondTested");
        QTest::addColumn<bool>("sortOnExpression");
        QTest::newRow("every condition tested") << true << false;
        QTest::newRow("one condition for SQLite") << false << false;
        QTest::newRow("tested, sorted by SQLite") << true << true;
    }
    void readSQLForMemoryFilter() {
        QFETCH(bool, secondTested);
        QFETCH(bool, sortOnExpression);
        TSQLGen gen(Base);
        gen.ToggleSort(sortOnExpression ? u"Series||SeriesNo"_s : u"Title"_s);
        // The copy is taken before any condition, to give the read text with no WHERE.
        TSQLGen unfiltered(gen);
        // The second argument is a row test that memory filtering can apply. Without it, the
        // condition can be run only by SQLite.
        gen.AddCondition(u"Title LIKE '%а%'"_s, TRowCondition::Like(u"Title"_s, u"%а%"_s));
        if (secondTested)
            gen.AddCondition(u"Rating IS NULL"_s, TRowCondition::IsNull(u"Rating"_s));
        else
            gen.AddCondition(u"Rating IS NULL"_s);
        // Filtering moves to memory only when every condition has a row test. Then the memory read
        // matches the unfiltered one, keeping the ORDER BY when the sort is an expression.
        QCOMPARE(gen.FiltersInMemory(), secondTested);
        QCOMPARE(gen.GetMemoryReadSQL(), secondTested ? unfiltered.GetReadSQL() : gen.GetReadSQL());
        // Row tests are handed out all or none: one untested condition leaves none.
        QCOMPARE(gen.RowTests().size(), secondTested ? size_t(2) : size_t(0));
        // The SQL itself keeps every condition.
        QVERIFY(gen.GetSQL().contains(u"WHERE Title LIKE '%а%' AND Rating IS NULL"_s));
        // SetCondition without a row test replaces both conditions with one only SQLite can test.
        gen.SetCondition(u"Rating IS NULL"_s);
        QVERIFY(!gen.FiltersInMemory());
        gen.ClearConditions();
        // With no conditions, memory filtering holds trivially and the memory read is the plain
        // read.
        QVERIFY(gen.FiltersInMemory());
        QCOMPARE(gen.GetMemoryReadSQL(), gen.GetReadSQL());
    }
};

TOMELOG_REGISTER_TEST(TestSQLGen)
#include "TestSQLGen.moc"
