#include "TestRegistry.h"
#include "storage/SQLGen.h"

#include <QTest>
#include <sqlite3.h>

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
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        rows << QStringLiteral("<error> ") + QString::fromUtf8(sqlite3_errmsg(db));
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
        QTest::newRow("new builder") << QStringList{} << Base + "  ";
        QTest::newRow("one") << QStringList{"add:Rating = '5'"} << Base + " WHERE Rating = '5'  ";
        QTest::newRow("two") << QStringList{"add:C1", "add:C2"} << Base + " WHERE C1 AND C2  ";
        QTest::newRow("three in order") << QStringList{"add:C1", "add:C2", "add:C3"}
                                        << Base + " WHERE C1 AND C2 AND C3  ";
        QTest::newRow("set replaces all") << QStringList{"add:C1", "add:C2", "set:C3"} << Base + " WHERE C3  ";
        QTest::newRow("add after set") << QStringList{"add:C1", "set:C2", "add:C3"} << Base + " WHERE C2 AND C3  ";
        QTest::newRow("clear") << QStringList{"add:C1", "add:C2", "clear"} << Base + "  ";
        QTest::newRow("add after clear") << QStringList{"add:C1", "clear", "add:C4"} << Base + " WHERE C4  ";
        QTest::newRow("OR not wrapped") << QStringList{"add:A OR B", "add:C"} << Base + " WHERE A OR B AND C  ";
    }
    void conditions() {
        QFETCH(QStringList, steps);
        QFETCH(QString, sql);
        TSQLGen gen(Base);
        for (const QString& step : steps) {
            if (step.startsWith("add:"))
                gen.AddCondition(step.mid(4));
            else if (step.startsWith("set:"))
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
        QTest::newRow("once") << QStringList{"Title"} << QStringList{"ASC"} << Base + "  ORDER BY lower(Title) ASC";
        QTest::newRow("twice") << QStringList{"Title", "Title"} << QStringList{"ASC", "DESC"}
                               << Base + "  ORDER BY lower(Title) DESC";
        QTest::newRow("three times") << QStringList{"Title", "Title", "Title"} << QStringList{"ASC", "DESC", ""}
                                     << Base + "  ";
        QTest::newRow("four times") << QStringList{"Title", "Title", "Title", "Title"}
                                    << QStringList{"ASC", "DESC", "", "ASC"} << Base + "  ORDER BY lower(Title) ASC";
        QTest::newRow("new column starts ascending")
            << QStringList{"Title", "Name"} << QStringList{"ASC", "ASC"} << Base + "  ORDER BY lower(Name) ASC";
        QTest::newRow("new column after descending")
            << QStringList{"Title", "Title", "Name"} << QStringList{"ASC", "DESC", "ASC"}
            << Base + "  ORDER BY lower(Name) ASC";
        QTest::newRow("new column after unsorted")
            << QStringList{"Title", "Title", "Title", "Name", "Name"} << QStringList{"ASC", "DESC", "", "ASC", "DESC"}
            << Base + "  ORDER BY lower(Name) DESC";
        QTest::newRow("back to the first column")
            << QStringList{"Title", "Name", "Title"} << QStringList{"ASC", "ASC", "ASC"}
            << Base + "  ORDER BY lower(Title) ASC";
        QTest::newRow("case-sensitive names")
            << QStringList{"Title", "title"} << QStringList{"ASC", "ASC"} << Base + "  ORDER BY lower(title) ASC";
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
        gen.ToggleSort("Title");
        gen.AddCondition("C1");
        gen.ToggleSort("Title");
        gen.AddCondition("C2");
        QCOMPARE(gen.GetSQL(), Base + " WHERE C1 AND C2  ORDER BY lower(Title) DESC");
        // Changing the conditions leaves the sort alone.
        gen.ClearConditions();
        QCOMPARE(gen.GetSQL(), Base + "  ORDER BY lower(Title) DESC");
    }

    // Names longer than 255 bytes are cut on a character boundary, and the cut name still cycles.
    void longSortField_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ascii") << QString(300, 'x') << QString(255, 'x');
        QTest::newRow("cyrillic") << QString(200, QChar(0x436)) << QString(127, QChar(0x436));
        QTest::newRow("exactly 255") << QString(255, 'x') << QString(255, 'x');
    }
    void longSortField() {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        TSQLGen gen(Base);
        gen.ToggleSort(column);
        QCOMPARE(gen.GetSQL(), Base + "  ORDER BY lower(" + stored + ") ASC");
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
            QTest::newRow(name) << QString(shown) << QString(column) << clicks << rows;
        };
        row("count as text, NULL first", "Cnt", "Cnt", 1, {"<null>", "10", "100", "2", "9"});
        row("count descending, NULL last", "Cnt", "Cnt", 2, {"9", "2", "100", "10", "<null>"});
        row("julian days in date order", "Title", "Added", 1, {"Б", "C", "A", "b", "ж"});
        row("latin folded, cyrillic not", "Title", "Title", 1, {"A", "b", "C", "Б", "ж"});
    }
    void sortOrderInSQLite() {
        QFETCH(QString, shown);
        QFETCH(QString, column);
        QFETCH(int, clicks);
        QFETCH(QStringList, rows);
        TSQLGen gen("SELECT " + shown + " FROM Books");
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
        QTest::newRow("column ascending") << QStringLiteral("Title") << 1 << true;
        QTest::newRow("column descending") << QStringLiteral("Title") << 2 << true;
        QTest::newRow("column unsorted") << QStringLiteral("Title") << 3 << true;
        QTest::newRow("cyrillic alias") << QStringLiteral("Автор_2") << 1 << true;
        QTest::newRow("expression") << QStringLiteral("Series||char(1)||SeriesNo") << 1 << false;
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
        QCOMPARE(gen.GetReadSQL(), inMemory ? gen.GetUnsortedSQL() : gen.GetSQL());
        QCOMPARE(gen.GetMemorySortField(), inMemory ? gen.GetSortField() : QString());
    }
};

TOMELOG_REGISTER_TEST(TestSQLGen)
#include "TestSQLGen.moc"
