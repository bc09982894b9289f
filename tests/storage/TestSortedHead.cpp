#include "FoldedRows.h"
#include "TestRegistry.h"
#include "storage/Connection.h"
#include "storage/DataSet.h"
#include "storage/SortedHead.h"

#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

// The first rows of a sort read ahead by SQLite against the same rows read whole and sorted in memory: the same
// rows with the same values in the same order for Russian texts, case, ё, numbers, NULLs and ties.
class TestSortedHead : public QObject {
    Q_OBJECT

    static constexpr int Rows = 300;
    QTemporaryDir FDir;
    std::unique_ptr<TConnection> FDb;

    static constexpr const char* Select = "SELECT T.ROWID AS ROWID, Title, Mixed, Num, Rating, "
                                          "RTRIM(Lname || ' ' || Coalesce(Fname, '')) AS Name "
                                          "FROM T LEFT JOIN A ON T.AuthorID = A.ROWID ";

    // Prepares as the data set does, with the parameter :R bound.
    TSortedHead::Prepare Preparer(qint64 rating) {
        return [this, rating](const QString& sql) {
            sqlite3_stmt* stmt = FDb->Prepare(sql.toUtf8());
            const int at = sqlite3_bind_parameter_index(stmt, ":R");
            if (at > 0)
                sqlite3_bind_int64(stmt, at, rating);
            return stmt;
        };
    }

private slots:
    void init() {
        FDb = std::make_unique<TConnection>();
        FDb->SetDatabaseName(FDir.filePath(QStringLiteral("head.sqlite")));
        FDb->Open();
        FoldedRows::Fill(*FDb, Rows, u"Rating INTEGER"_s, u"9"_s);
    }
    void cleanup() { FDb.reset(); }

    void sameRowsAsWholeSort_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("count");
        for (const char* field : {"Title", "Mixed", "Num", "Rating", "Name"}) {
            for (const bool descending : {false, true}) {
                const QByteArray name = QByteArray(field) + (descending ? " descending" : " ascending");
                QTest::newRow(name.constData()) << QString::fromLatin1(field) << descending << QString() << 40;
            }
        }
        QTest::newRow("title, one row") << u"Title"_s << false << QString() << 1;
        QTest::newRow("title, more than there are") << u"Title"_s << true << QString() << Rows + 10;
        QTest::newRow("name, filtered") << u"Name"_s << false << u"WHERE Title LIKE '%ВОЙ%'"_s << 30;
        QTest::newRow("mixed, filtered by a parameter") << u"Mixed"_s << true << u"WHERE Rating > :R"_s << 50;
        QTest::newRow("title, no rows") << u"Title"_s << false << u"WHERE Rating > 100"_s << 10;
    }
    void sameRowsAsWholeSort() {
        QFETCH(QString, field);
        QFETCH(bool, descending);
        QFETCH(QString, where);
        QFETCH(int, count);
        const QString sql = QString::fromLatin1(Select) + where;
        TDataSet whole(*FDb);
        whole.SetSQL(sql);
        whole.SetParam(u"R"_s, 2);
        whole.SetSortOrder(field, descending);
        whole.Open();
        TSortedHead head;
        const TSortedHead::Columns columns{u"ROWID"_s, 0, field, whole.FieldCount()};
        // No rows: nothing to show ahead.
        QCOMPARE(head.Read(Preparer(2), sql, columns, descending, count, true), !whole.IsEmpty());
        QCOMPARE(head.Count(), qMin(count, whole.RecordCount()));
        for (int row = 0; row < head.Count(); ++row) {
            QCOMPARE(head.Id(row), whole.LargeInt(row, 0));
            for (int column = 0; column < whole.FieldCount(); ++column)
                QCOMPARE(head.Rows().Value(head.Stored(row), column), whole.Value(row, column));
        }
    }

    // Results it does not read ahead: ids that cannot break ties (repeated, not integers or NULL), or a nameless
    // parameter of the text's own, which the values bound for the wrapping would fill.
    void refusesIdsWithoutOrder_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("repeated") << u"SELECT A.ROWID AS ROWID, Title FROM T JOIN A ON T.AuthorID = A.ROWID"_s;
        QTest::newRow("text") << u"SELECT 'n' || T.ROWID AS ROWID, Title FROM T"_s;
        QTest::newRow("null") << u"SELECT CASE WHEN ROWID > 5 THEN ROWID END AS ROWID, Title FROM T"_s;
        QTest::newRow("nameless parameter") << u"SELECT ROWID, Title FROM T WHERE ROWID > ?"_s;
    }
    void refusesIdsWithoutOrder() {
        QFETCH(QString, sql);
        TSortedHead head;
        QVERIFY(!head.Read(Preparer(0), sql, {u"ROWID"_s, 0, u"Title"_s, 2}, false, Rows, true));
        QCOMPARE(head.Count(), 0);
    }
};

TOMELOG_REGISTER_TEST(TestSortedHead)
#include "TestSortedHead.moc"
