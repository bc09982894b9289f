#include "FoldedRows.h"
#include "TestRegistry.h"
#include "storage/Connection.h"
#include "storage/DataSet.h"
#include "storage/TomeError.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using FoldedRows::Ids;

// Rows sorted in memory against SQLite's ORDER BY lower(column) on the same connection: the same rows in the same
// order for Russian texts, case, ё, numbers, NULLs and ties, either way round.
class TestDataSetSort : public QObject {
    Q_OBJECT

    // More rows than the first screen of a read in steps, so a sort must read the rest first.
    static constexpr int Rows = 600;
    QTemporaryDir FDir;
    std::unique_ptr<TConnection> FDb;

    static constexpr const char* Select = "SELECT T.ROWID AS ROWID, Title, Mixed, Num, Rating, "
                                          "RTRIM(Lname || ' ' || Coalesce(Fname, '')) AS Name "
                                          "FROM T LEFT JOIN A ON T.AuthorID = A.ROWID ";

    std::unique_ptr<TDataSet> Query(const QString& sql) { return FoldedRows::Query(*FDb, u"Sort"_s, sql); }

    // The ids in the order SQLite itself gives them.
    QList<qint64> SortedBySQL(const QString& field, bool descending, const QString& where = QString()) {
        return FoldedRows::ReadIds(
            *FDb, u"Sort"_s,
            QString::fromLatin1(Select) + where +
                QStringLiteral(" ORDER BY lower(%1) %2").arg(field, descending ? u"DESC"_s : u"ASC"_s));
    }

private slots:
    void init() {
        FDb = std::make_unique<TConnection>();
        FDb->SetDatabaseName(FDir.filePath(QStringLiteral("sort.sqlite")));
        FDb->Open();
        FoldedRows::Fill(*FDb, Rows, u"Rating INTEGER"_s, u"9"_s);
    }
    void cleanup() { FDb.reset(); }

    void sameOrderAsSQL_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("where");
        for (const char* field : {"Title", "Mixed", "Num", "Rating", "Name"}) {
            for (const bool descending : {false, true}) {
                const QByteArray name = QByteArray(field) + (descending ? " descending" : " ascending");
                QTest::newRow(name.constData()) << QString::fromLatin1(field) << descending << QString();
            }
        }
        QTest::newRow("title ascending, filtered") << u"Title"_s << false << u"WHERE Title LIKE '%ВОЙ%'"_s;
        QTest::newRow("name descending, filtered") << u"Name"_s << true << u"WHERE Rating > 2"_s;
        QTest::newRow("title, no rows") << u"Title"_s << false << u"WHERE Rating > 100"_s;
    }
    void sameOrderAsSQL() {
        QFETCH(QString, field);
        QFETCH(bool, descending);
        QFETCH(QString, where);
        const QList<qint64> expected = SortedBySQL(field, descending, where);
        auto q = Query(QString::fromLatin1(Select) + where);
        q->SetSortOrder(field, descending);
        q->Open();
        QVERIFY(!q->Reading());
        QCOMPARE(Ids(*q), expected);
        // Sorted again after being opened unsorted: the same.
        auto later = Query(QString::fromLatin1(Select) + where);
        later->Open();
        later->SetSortOrder(field, descending);
        later->ReadAll();
        QCOMPARE(Ids(*later), expected);
        // Values are read through the order, not only the ids.
        const int column = later->FieldIndex(field);
        for (int row = 0; row < later->RecordCount(); ++row)
            QCOMPARE(later->Text(row, column), q->Text(row, column));
    }

    // A click at once after opening, while the rest of the rows are still to come from the event loop: the order
    // is that of the whole result, with or without a filter on the rows read. Without one the first screen is read
    // ahead and the rest joins behind it once read, so no row shown moves; with one every row is read at once.
    void clickWhileReading_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("filtered");
        for (const char* field : {"Title", "Mixed", "Num", "Rating", "Name"}) {
            for (const bool descending : {false, true}) {
                for (const bool filtered : {false, true}) {
                    const QByteArray name = QByteArray(field) + (descending ? " descending" : " ascending") +
                                            (filtered ? ", filtered" : "");
                    QTest::newRow(name.constData()) << QString::fromLatin1(field) << descending << filtered;
                }
            }
        }
    }
    void clickWhileReading() {
        QFETCH(QString, field);
        QFETCH(bool, descending);
        QFETCH(bool, filtered);
        auto q = Query(QString::fromLatin1(Select));
        if (filtered)
            q->SetRowFilter({TRowCondition::Like(u"Title"_s, u"%ВОЙ%"_s)});
        q->Open();
        QVERIFY(q->Reading());
        QVERIFY(q->RecordCount() < Rows);
        q->SetRecNo(3);
        QSignalSpy appended(q.get(), &TDataSet::BeforeRowsAppend);
        QSignalSpy changed(q.get(), &TDataSet::AfterRowsChange);
        q->SetSortOrder(field, descending);
        // The grid takes the sorted rows in one reset, never the unsorted rest before them.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(appended.count(), 0);
        QCOMPARE(q->Reading(), !filtered);
        QCOMPARE(q->RecNo(), 1);
        const QList<qint64> expected =
            SortedBySQL(field, descending, filtered ? u"WHERE Title LIKE '%ВОЙ%'"_s : QString());
        QVERIFY(!expected.isEmpty());
        const QList<qint64> first = Ids(*q);
        QVERIFY(!first.isEmpty());
        QCOMPARE(first, expected.mid(0, first.size()));
        QTRY_VERIFY(!q->Reading());
        QCOMPARE(Ids(*q), expected);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(appended.count(), filtered ? 0 : 1);
    }

    // Clicks from one column to another and back to the order read; the cursor starts at the top each time.
    void sortChangesOnAnOpenDataSet() {
        auto q = Query(QString::fromLatin1(Select));
        q->Open();
        q->SetRecNo(10);
        QSignalSpy changes(q.get(), &TDataSet::AfterRowsChange);
        q->SetSortOrder(u"Title"_s, false);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(q->RecNo(), 1);
        // The rest of the rows join behind the first screen, which was read ahead.
        q->ReadAll();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(Ids(*q), SortedBySQL(u"Title"_s, false));
        q->SetSortOrder(u"Name"_s, true);
        QCOMPARE(Ids(*q), SortedBySQL(u"Name"_s, true));
        q->SetSortOrder(u"Title"_s, true);
        QCOMPARE(Ids(*q), SortedBySQL(u"Title"_s, true));
        q->SetSortOrder(QString(), false);
        auto unsorted = Query(QString::fromLatin1(Select));
        unsorted->Open();
        unsorted->ReadAll();
        QCOMPARE(Ids(*q), Ids(*unsorted));
    }

    // A write shows at once in its sorted place when the data set refreshes.
    void refreshSortsTheNewRows() {
        auto q = Query(QString::fromLatin1(Select));
        q->SetSortOrder(u"Title"_s, false);
        q->Open();
        FDb->ExecuteDirect(QStringLiteral("UPDATE T SET Title = 'ААА первая' WHERE ROWID = 500"));
        FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (ROWID, Title) VALUES (1000, 'яяя последняя')"));
        FDb->ExecuteDirect(QStringLiteral("DELETE FROM T WHERE ROWID = 7"));
        FDb->Commit();
        q->RefreshIfStale();
        const QList<qint64> ids = Ids(*q);
        QCOMPARE(ids, SortedBySQL(u"Title"_s, false));
        QCOMPARE(ids.size(), Rows);
        QVERIFY(!ids.contains(7));
        QCOMPARE(q->Text(ids.indexOf(500), q->FieldIndex(u"Title"_s)), u"ААА первая"_s);
        QCOMPARE(ids.last(), 1000);
    }

    void unknownFieldIsRefused() {
        auto q = Query(QString::fromLatin1(Select));
        q->Open();
        QVERIFY_THROWS_EXCEPTION(EDataSetError, q->SetSortOrder(u"Nonesuch"_s, false));
        QCOMPARE(q->RecordCount() > 0, true);
        QCOMPARE(q->SortField(), QString());
        auto closed = Query(QString::fromLatin1(Select));
        closed->SetSortOrder(u"Nonesuch"_s, false);
        QVERIFY_THROWS_EXCEPTION(EDataSetError, closed->Open());
        QVERIFY(!closed->Active());
    }
};

TOMELOG_REGISTER_TEST(TestDataSetSort)
#include "TestDataSetSort.moc"
