#include "FoldedRows.h"
#include "TestRegistry.h"
#include "storage/Connection.h"
#include "storage/DataSet.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TSortLookup)
using FoldedRows::Ids;

// A sort asked while a data set read in steps still has rows to come shows the first screen read ahead; whatever
// is done before the rest is read leaves the rows those of one complete read, in one order.
class TestDataSetSortAhead : public QObject {
    Q_OBJECT

    static constexpr int Rows = 700;
    QTemporaryDir FDir;
    std::unique_ptr<TConnection> FDb;

    static constexpr const char* Select = "SELECT T.ROWID AS ROWID, Title, Mixed, Num, Rating, "
                                          "RTRIM(Lname || ' ' || Coalesce(Fname, '')) AS Name "
                                          "FROM T LEFT JOIN A ON T.AuthorID = A.ROWID ";

    std::unique_ptr<TDataSet> Query(const QString& sql) { return FoldedRows::Query(*FDb, u"Ahead"_s, sql); }

    // The ids of sql read whole and then sorted in memory, as before any row is shown.
    QList<qint64> SortedWhole(const QString& sql, const QString& field, bool descending) {
        TDataSet whole(*FDb);
        whole.SetSQL(sql);
        whole.SetSortOrder(field, descending);
        whole.Open();
        return Ids(whole);
    }

    // A data set opened in steps and then sorted on titles while rows are still to come.
    std::unique_ptr<TDataSet> SortedWhileReading(const QString& sql) {
        auto q = Query(sql);
        q->Open();
        q->SetSortOrder(u"Title"_s, false);
        return q;
    }

private slots:
    void init() {
        FDb = std::make_unique<TConnection>();
        FDb->SetDatabaseName(FDir.filePath(QStringLiteral("ahead.sqlite")));
        FDb->Open();
        FoldedRows::Fill(*FDb, Rows, u"Rating INTEGER"_s, u"9"_s);
    }
    void cleanup() { FDb.reset(); }

    // What may happen while the first screen shows and the rest is still to read.
    void actionWhileAhead_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("recNo");
        QTest::newRow("a second click") << u"click"_s << u"Name"_s << true << QString() << 1;
        QTest::newRow("back to the order read") << u"unsort"_s << QString() << false << QString() << 1;
        QTest::newRow("a filter") << u"filter"_s << u"Title"_s << false << u"WHERE Title LIKE '%ВОЙ%'"_s << 1;
        QTest::newRow("a write") << u"write"_s << u"Title"_s << false << QString() << 5;
        QTest::newRow("the last row") << u"last"_s << u"Title"_s << false << QString() << Rows;
        QTest::newRow("a walk past the first screen") << u"walk"_s << u"Title"_s << false << QString() << 305;
        QTest::newRow("a refresh") << u"refresh"_s << u"Title"_s << false << QString() << 5;
        QTest::newRow("every row read") << u"readAll"_s << u"Title"_s << false << QString() << 5;
    }
    void actionWhileAhead() {
        QFETCH(QString, action);
        QFETCH(QString, field);
        QFETCH(bool, descending);
        QFETCH(QString, where);
        QFETCH(int, recNo);
        auto q = SortedWhileReading(QString::fromLatin1(Select));
        QVERIFY(q->Reading());
        const int ahead = q->RecordCount();
        QVERIFY(ahead > 0 && ahead < Rows);
        q->SetRecNo(5);
        // The row the cursor is on, which the write changes on the connection: the rows shown stay those read.
        const qint64 current = q->LargeInt(4, 0);
        const QString sql = QString::fromLatin1(Select) + where;
        const QList<qint64> expected =
            field.isEmpty() ? FoldedRows::ReadIds(*FDb, u"Whole"_s, sql) : SortedWhole(sql, field, descending);
        if (action == u"click")
            q->SetSortOrder(field, descending);
        else if (action == u"unsort")
            q->SetSortOrder(QString(), false);
        else if (action == u"filter")
            q->SetRowFilter({TRowCondition::Like(u"Title"_s, u"%ВОЙ%"_s)});
        else if (action == u"write")
            FDb->ExecuteDirect(u"UPDATE T SET Title = 'яяя' WHERE ROWID = %1"_s.arg(current));
        else if (action == u"last")
            q->Last();
        else if (action == u"walk")
            for (int step = 0; step < 300; ++step)
                q->Next();
        else if (action == u"refresh")
            q->Refresh();
        else if (action == u"readAll")
            q->ReadAll();
        q->ReadAll();
        QCOMPARE(q->RecNo(), recNo);
        QCOMPARE(Ids(*q), expected);
        if (action == u"write") {
            QCOMPARE(q->LargeInt(4, 0), current);
            QVERIFY(q->Text(4, q->FieldIndex(u"Title"_s)) != u"яяя"_s);
            FDb->Commit();
            q->RefreshIfStale();
            q->ReadAll();
            QCOMPARE(Ids(*q), SortedWhole(sql, field, descending));
            QCOMPARE(Ids(*q).last(), current);
        }
    }

    // A column whose keys are declared to be looked up: the first screen comes from the look-up, and once every
    // row is read the whole order is that of the rows' own values. A look-up that lies (names for titles) shows
    // that the screen ahead was found through it and that the rest still settles right; one that cannot be used
    // leaves the sort to SQLite.
    void lookedUpAhead_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<TSortLookup>("lookup");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("ahead");
        const QString names = u"SELECT ROWID, RTRIM(Lname || ' ' || Coalesce(Fname, '')) FROM A"_s;
        const QString byName = u"SELECT T.ROWID FROM T LEFT JOIN A ON T.AuthorID = A.ROWID ORDER BY "
                               "lower(RTRIM(Lname || ' ' || Coalesce(Fname, ''))) %1, T.ROWID"_s;
        for (const bool descending : {false, true}) {
            const QString direction = descending ? u"DESC"_s : u"ASC"_s;
            const QByteArray suffix = descending ? " descending" : " ascending";
            QTest::newRow(("names" + suffix).constData())
                << u"Name"_s << TSortLookup{u"Name"_s, names, u"AuthorID"_s} << descending << byName.arg(direction);
            QTest::newRow(("titles that are names" + suffix).constData())
                << u"Title"_s << TSortLookup{u"Title"_s, names, u"AuthorID"_s} << descending << byName.arg(direction);
        }
        QTest::newRow("looked up by a column the result lacks")
            << u"Name"_s << TSortLookup{u"Name"_s, names, u"BookID"_s} << false << QString();
        QTest::newRow("a look-up SQLite refuses")
            << u"Name"_s << TSortLookup{u"Name"_s, u"SELECT ROWID, Lname FROM Nowhere"_s, u"AuthorID"_s} << true
            << QString();
    }
    void lookedUpAhead() {
        QFETCH(QString, field);
        QFETCH(TSortLookup, lookup);
        QFETCH(bool, descending);
        QFETCH(QString, ahead);
        const QString sql = QString::fromLatin1(Select).replace(u" FROM T"_s, u", AuthorID FROM T"_s);
        auto q = Query(sql);
        q->SetSortLookups({lookup});
        q->Open();
        q->SetSortOrder(field, descending);
        QVERIFY(q->Reading());
        const QList<qint64> whole = SortedWhole(sql, field, descending);
        const QList<qint64> expected = ahead.isEmpty() ? whole : FoldedRows::ReadIds(*FDb, u"Whole"_s, ahead);
        QVERIFY(q->RecordCount() > 0 && q->RecordCount() < Rows);
        QCOMPARE(Ids(*q), expected.mid(0, q->RecordCount()));
        q->ReadAll();
        QCOMPARE(Ids(*q), whole);
    }

    // Closed before the rest is read: nothing is shown or read afterwards.
    void closeWhileAhead() {
        auto q = SortedWhileReading(QString::fromLatin1(Select));
        QVERIFY(q->Reading());
        QSignalSpy appended(q.get(), &TDataSet::BeforeRowsAppend);
        q->Close();
        QVERIFY(!q->Active());
        QVERIFY(!q->Reading());
        QCOMPARE(q->RecordCount(), 0);
        QCOMPARE(q->Value(0, 0), QVariant());
        QCoreApplication::processEvents();
        QCOMPARE(appended.count(), 0);
        q->Open();
        QCOMPARE(Ids(*q).mid(0, 5), SortedWhole(QString::fromLatin1(Select), u"Title"_s, false).mid(0, 5));
    }

    // Rows that do not come in the order of their ids are sorted whole: ahead of the rest only when the rows read
    // so far are in that order, and then the grid takes the order of the whole read anew rather than two mixed.
    void rowsOutOfIdOrder_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("ahead");
        QTest::newRow("from the first row") << u"ORDER BY T.ROWID DESC"_s << false;
        QTest::newRow("after the first screen")
            << u"ORDER BY CASE WHEN T.ROWID <= 300 THEN T.ROWID ELSE 2000 - T.ROWID END"_s << true;
    }
    void rowsOutOfIdOrder() {
        QFETCH(QString, order);
        QFETCH(bool, ahead);
        const QString sql = QString::fromLatin1(Select) + order;
        auto q = Query(sql);
        q->Open();
        QSignalSpy changed(q.get(), &TDataSet::AfterRowsChange);
        q->SetSortOrder(u"Title"_s, false);
        QCOMPARE(q->Reading(), ahead);
        q->ReadAll();
        const QList<qint64> expected = SortedWhole(sql, u"Title"_s, false);
        QCOMPARE(Ids(*q), expected);
        QCOMPARE(changed.count(), ahead ? 2 : 1);
        QCOMPARE(q->RecNo(), 1);
    }

    // Readings of books at random, as the journal has them: a sort column that SQLite would read through the
    // books' index row by row at random is read whole instead, as that costs less.
    void planDecides_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("ahead");
        QTest::newRow("title, the index covers the read") << u"Title"_s << true;
        QTest::newRow("start date, the table is read at random") << u"StartDate"_s << false;
    }
    void planDecides() {
        QFETCH(QString, field);
        QFETCH(bool, ahead);
        FDb->ExecuteDirect(u"DROP TABLE IF EXISTS R"_s);
        FDb->ExecuteDirect(u"CREATE TABLE R (BookID INTEGER, StartDate REAL)"_s);
        FDb->ExecuteDirect(u"CREATE INDEX R_BookID ON R (BookID)"_s);
        FDb->ExecuteDirect(u"INSERT INTO R SELECT 1 + (ROWID * 37) % %1, Num FROM T"_s.arg(Rows));
        FDb->Commit();
        const QString flat = u"SELECT R.ROWID AS ROWID, Title, Lname, StartDate FROM R LEFT JOIN T "
                             "ON R.BookID = T.ROWID LEFT JOIN A ON T.AuthorID = A.ROWID"_s;
        auto q = Query(flat);
        q->Open();
        QVERIFY(q->Reading());
        q->SetSortOrder(field, false);
        QCOMPARE(q->Reading(), ahead);
        q->ReadAll();
        QCOMPARE(Ids(*q), SortedWhole(flat, field, false));
    }
};

TOMELOG_REGISTER_TEST(TestDataSetSortAhead)
#include "TestDataSetSortAhead.moc"
