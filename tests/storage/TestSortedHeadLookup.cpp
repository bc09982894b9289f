#include "TempDatabase.h"
#include "TestRegistry.h"
#include "journal/JournalQuery.h"
#include "library/LibraryQueries.h"
#include "plans/WishListQueries.h"
#include "storage/Connection.h"
#include "storage/DataSet.h"
#include "storage/SortedHead.h"

#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TSortLookup)

// The first rows of a sort found from keys looked up without the joins, for every column the journal, library and
// plans declare so, against the same rows read ahead by SQLite sorting the whole result and against the whole
// result's ORDER BY lower(column), ROWID: Russian texts, case, ё, NULL and missing authors, a reading whose book
// is gone, ties, both directions, and the plans' condition on the list.
class TestSortedHeadLookup : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;

    // Written past the program's connection, whose foreign keys would refuse the reading without its book.
    void Fill() {
        FDb->DB().Commit();
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(FDb->Path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const char* script =
            "BEGIN;"
            "INSERT INTO Authors VALUES (1, 'Толстой', 'Лев', 'Николаевич'), (2, 'толстой', 'лев', NULL), "
            "(3, 'Ёлкин', NULL, NULL), (4, 'Елкин', 'Иван', NULL), (5, 'Smith', 'John', NULL), "
            "(6, 'ЯКОВЛЕВ', NULL, NULL), (7, 'ёлкин', '', NULL), (19, 'Аксаков', 'Сергей', 'Тимофеевич');"
            "CREATE TEMP TABLE W (N INTEGER PRIMARY KEY, Word);"
            "INSERT INTO W (Word) VALUES ('Война и мир'), ('война и мир'), ('Война'), ('ВОЙНА И МИР, том 2'), "
            "('Ёж'), ('ёж'), ('Еж'), ('ежи'), (''), ('Anna'), ('anna karenina'), ('Zebra'), ('Яма'), "
            "('яблоко'), ('Бесы'), ('бесы'), (' пробел'), ('12');"
            // Titles repeat only with other authors (the books' unique pair); ids with gaps.
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 60) "
            "INSERT OR IGNORE INTO Books (ROWID, Title, AuthorID, Rating, Comment) SELECT i * 3, "
            "(SELECT Word FROM W WHERE N = 1 + i % 18), "
            "CASE WHEN i % 7 = 0 THEN NULL WHEN i % 11 = 0 THEN 8 ELSE 1 + i % 10 END, "
            "CASE WHEN i % 4 = 0 THEN NULL ELSE i % 5 END, "
            "CASE i % 6 WHEN 0 THEN NULL WHEN 1 THEN 'Прочесть' WHEN 2 THEN 'прочесть' WHEN 3 THEN 'ёмко' "
            "WHEN 4 THEN 'Емко' ELSE '' END FROM k;"
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 150) "
            "INSERT INTO ReadList (ROWID, BookID, StartDate, EndDate) SELECT i * 2, "
            "CASE WHEN i = 77 THEN 999 ELSE 3 * (1 + i * 7 % 60) END, "
            "CASE WHEN i % 9 = 0 THEN NULL ELSE 2459000.5 + i % 13 END, "
            "CASE WHEN i % 5 = 0 THEN NULL WHEN i % 3 = 0 THEN 2460000 + i % 4 ELSE 2459100.25 + i % 17 END FROM k;"
            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 60) "
            "INSERT INTO WishList (BookID, WLName, AddDate) SELECT 3 * (1 + i * 11 % 60), "
            "CASE WHEN i % 3 = 0 THEN 'Отпуск' ELSE 'Главный' END, 2459000 + i FROM k;"
            "COMMIT;";
        char* error = nullptr;
        const int rc = sqlite3_exec(db, script, nullptr, nullptr, &error);
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        QVERIFY2(rc == SQLITE_OK, qPrintable(message));
    }

    TSortedHead::Prepare Preparer() {
        return [this](const QString& sql) {
            sqlite3_stmt* stmt = FDb->DB().Prepare(sql.toUtf8());
            const int at = sqlite3_bind_parameter_index(stmt, ":L");
            if (at > 0)
                sqlite3_bind_text(stmt, at, "Главный", -1, SQLITE_STATIC);
            return stmt;
        };
    }

    // The ids of the whole result in the order of the sort, SQLite sorting with the connection's lower().
    QList<qint64> Expected(const QString& sql, const QString& field, bool descending) {
        const QString sorted = u"SELECT \"ROWID\" FROM (%1) ORDER BY lower(\"%2\") %3, \"ROWID\""_s.arg(
            sql, field, descending ? u"DESC"_s : u"ASC"_s);
        sqlite3_stmt* stmt = Preparer()(sorted);
        QList<qint64> ids;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            ids << sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return ids;
    }

    static QList<qint64> Ids(const TSortedHead& head) {
        QList<qint64> ids;
        for (int row = 0; row < head.Count(); ++row)
            ids << head.Id(row);
        return ids;
    }

    // The result's column count and where its id stands.
    TSortedHead::Columns ColumnsOf(const QString& sql, const QString& field) {
        sqlite3_stmt* stmt = Preparer()(sql);
        TSortedHead::Columns columns{u"ROWID"_s, -1, field, sqlite3_column_count(stmt)};
        for (int at = 0; at < columns.Count; ++at)
            if (QString::fromUtf8(sqlite3_column_name(stmt, at)).compare(u"ROWID"_s, Qt::CaseInsensitive) == 0)
                columns.IdAt = at;
        sqlite3_finalize(stmt);
        return columns;
    }

private slots:
    void init() {
        FDb = std::make_unique<TTempDatabase>();
        Fill();
    }
    void cleanup() { FDb.reset(); }

    void sameRowsAsSQLiteSort_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<TSortLookup>("lookup");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("far");
        const struct {
            const char* Window;
            QString SQL;
            std::vector<TSortLookup> Lookups;
        } windows[] = {
            {"journal", JournalBaseSQL(), JournalSortLookups()},
            {"library", LibraryBaseSQL(), LibrarySortLookups()},
            // The window leaves its sorts to SQLite, one list being few rows of many; the look-up still holds
            // under its condition.
            {"plans",
             WishListBaseSQL() + u" WHERE WLName = :L"_s,
             {AuthorNameLookup(WishListAuthorName()),
              {u"Title"_s, u"SELECT ROWID, Title FROM Books"_s, u"BookID"_s},
              {u"Comment"_s, u"SELECT ROWID, Comment FROM Books"_s, u"BookID"_s}}},
        };
        for (const auto& window : windows) {
            for (const TSortLookup& lookup : window.Lookups) {
                for (const bool descending : {false, true}) {
                    // Every row, and a first screen that ends inside a run of equal keys; with a book and an
                    // author of ids far beyond the others, the few keys wanted are looked up one by one.
                    for (const int count : {1000, 7}) {
                        for (const bool far : {false, true}) {
                            const QByteArray name = QByteArray(window.Window) + ' ' + lookup.Field.toLatin1() +
                                                    (descending ? " descending " : " ascending ") +
                                                    QByteArray::number(count) + (far ? ", far ids" : "");
                            QTest::newRow(name.constData()) << window.SQL << lookup << descending << count << far;
                        }
                    }
                }
            }
        }
    }
    void sameRowsAsSQLiteSort() {
        QFETCH(QString, sql);
        QFETCH(TSortLookup, lookup);
        QFETCH(bool, descending);
        QFETCH(int, count);
        QFETCH(bool, far);
        if (far) {
            FDb->DB().ExecuteDirect(u"INSERT INTO Authors VALUES (100000, 'Яковлев', 'Ян', NULL)"_s);
            FDb->DB().ExecuteDirect(u"INSERT INTO Books (ROWID, Title, AuthorID) VALUES (100000, 'Ёлка', 100000)"_s);
            FDb->DB().ExecuteDirect(u"INSERT INTO ReadList (ROWID, BookID) VALUES (100000, 100000)"_s);
            FDb->DB().ExecuteDirect(
                u"INSERT INTO WishList (ROWID, BookID, WLName) VALUES (100000, 100000, 'Главный')"_s);
            FDb->DB().Commit();
        }
        const QList<qint64> expected = Expected(sql, lookup.Field, descending).mid(0, count);
        QVERIFY(expected.size() > 6);
        const TSortedHead::Columns columns = ColumnsOf(sql, lookup.Field);
        TSortedHead byLookup;
        QVERIFY(byLookup.ReadByLookup(Preparer(), sql, columns, lookup, descending, count, true));
        QCOMPARE(Ids(byLookup), expected);
        // The whole rows, each where its id stands, as the whole sorted result holds them.
        TDataSet whole(FDb->DB());
        whole.SetSQL(sql);
        whole.SetParam(u"L"_s, u"Главный"_s);
        whole.SetSortOrder(lookup.Field, descending);
        whole.Open();
        for (int row = 0; row < byLookup.Count(); ++row)
            for (int column = 0; column < columns.Count; ++column)
                QCOMPARE(byLookup.Rows().Value(byLookup.Stored(row), column), whole.Value(row, column));
        // SQLite sorting the wrapped result gives the same, where its plan lets it read ahead at all (the dates
        // it reads through the index of books, which it refuses).
        TSortedHead wrapped;
        if (wrapped.Read(Preparer(), sql, columns, descending, count, true))
            QCOMPARE(Ids(wrapped), expected);
    }

    // The fixture holds what the table above is meant to meet.
    void fixtureHasTheCases_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("reading without its book") << u"SELECT count(*) FROM ReadList WHERE BookID NOT IN "
                                                     "(SELECT ROWID FROM Books)"_s;
        QTest::newRow("book without author") << u"SELECT count(*) FROM Books WHERE AuthorID IS NULL"_s;
        QTest::newRow("author without books")
            << u"SELECT count(*) FROM Authors WHERE ROWID NOT IN (SELECT AuthorID FROM Books WHERE AuthorID > 0)"_s;
        QTest::newRow("names equal but for case")
            << u"SELECT count(*) FROM Books JOIN Authors ON AuthorID = Authors.ROWID WHERE AuthorID IN (1, 2)"_s;
        QTest::newRow("ё and е") << u"SELECT count(*) FROM Books WHERE AuthorID IN (3, 4, 7)"_s;
        QTest::newRow("plans of the other list") << u"SELECT count(*) FROM WishList WHERE WLName <> 'Главный'"_s;
    }
    void fixtureHasTheCases() {
        QFETCH(QString, sql);
        QVERIFY(FDb->Scalar(sql).toInt() > 0);
    }

    // Look-ups it does not sort by: ids or keys that cannot be looked up, and files whose text SQLite orders as
    // UTF-16. Nothing is kept.
    void refusesWhatItCannotLookUp_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<bool>("utf8");
        const QString books = u"SELECT ROWID, Title, AuthorID FROM Books"_s;
        const QString names = u"SELECT ROWID, Lname FROM Authors"_s;
        QTest::newRow("text ids looked up") << books << u"SELECT 'a' || ROWID, Lname FROM Authors"_s << true;
        QTest::newRow("ids looked up twice") << books << u"SELECT AuthorID, Title FROM Books"_s << true;
        QTest::newRow("text looked up by")
            << u"SELECT ROWID, Title, 'x' || AuthorID AS AuthorID FROM Books"_s << names << true;
        QTest::newRow("text ids of the result")
            << u"SELECT 'n' || ROWID AS ROWID, Title, AuthorID FROM Books"_s << names << true;
        QTest::newRow("UTF-16 file") << books << names << false;
    }
    void refusesWhatItCannotLookUp() {
        QFETCH(QString, sql);
        QFETCH(QString, lookup);
        QFETCH(bool, utf8);
        TSortedHead head;
        QVERIFY(!head.ReadByLookup(Preparer(), sql, {u"ROWID"_s, 0, u"Title"_s, 3}, {u"Title"_s, lookup, u"AuthorID"_s},
                                   false, 10, utf8));
        QCOMPARE(head.Count(), 0);
    }
};

TOMELOG_REGISTER_TEST(TestSortedHeadLookup)
#include "TestSortedHeadLookup.moc"
