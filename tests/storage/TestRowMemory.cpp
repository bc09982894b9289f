/*
 * Tests the RowMemory functions on a query over four book titles sorted in descending order.
 * RememberRow stores the current ROWID under the data set's owner name. RestoreRow reopens the
 * query and moves back to that row. GotoRow looks up a ROWID and falls back to the first row. A
 * query with no ROWID column raises EDataSetError.
 */
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/RowMemory.h"
#include "storage/TomeError.h"

#include <QTest>

using namespace RowMemory;

class TestRowMemory : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;
    std::unique_ptr<TDataSet> FQuery;

    int CurrentId() { return FQuery->FieldByName(QStringLiteral("ROWID")).AsInteger(); }

private slots:
    // init and cleanup run around each test function, so every test starts from a fresh database
    // whose rows read d, c, b, a.
    void init() {
        FDb = std::make_unique<TTempDatabase>();
        for (const char* title : {"a", "b", "c", "d"})
            FDb->DB().ExecuteDirect(
                QStringLiteral("INSERT INTO Books (Title) VALUES ('%1')").arg(QLatin1StringView(title)));
        // The owner name includes the running test function, so each test remembers its rows under
        // its own owner.
        FQuery = std::make_unique<TDataSet>(
            FDb->DB(), QStringLiteral("Owner%1").arg(QLatin1StringView(QTest::currentTestFunction())));
        FQuery->SetSQL(QStringLiteral("SELECT ROWID, Title FROM Books ORDER BY Title DESC"));
    }
    void cleanup() {
        FQuery.reset();
        FDb.reset();
    }

    void rememberedRowIsFoundAfterReopen() {
        FQuery->Open();
        // RecNo counts from 1, so row 3 here is b.
        FQuery->SetRecNo(3);
        const int id = CurrentId();
        RememberRow(*FQuery);
        FQuery->Close();
        RestoreRow(*FQuery);
        QVERIFY(FQuery->Active());
        QCOMPARE(CurrentId(), id);
        QCOMPARE(FQuery->RecNo(), 3);
    }

    void restoreWithoutMemoryDoesNothing() {
        FQuery->Open();
        FQuery->SetRecNo(2);
        RestoreRow(*FQuery);
        QCOMPARE(FQuery->RecNo(), 2);
    }

    void gotoMissingIdEndsOnFirstRow() {
        FQuery->Open();
        FQuery->SetRecNo(4);
        // No row has ROWID 999, so the position is not kept at row 4 but goes back to row 1.
        GotoRow(*FQuery, 999);
        QCOMPARE(FQuery->RecNo(), 1);
    }

    void gotoOnEmptyResultLeavesItOpen() {
        FDb->DB().ExecuteDirect(QStringLiteral("DELETE FROM Books"));
        // The query was never opened in this test, and GotoRow opens it.
        GotoRow(*FQuery, 1);
        QVERIFY(FQuery->Active());
        QVERIFY(FQuery->IsEmpty());
    }

    void eachOwnerHasItsOwnRow() {
        FQuery->Open();
        FQuery->SetRecNo(2);
        RememberRow(*FQuery);
        // A second data set over the same SQL stores row 4 under another owner, which must not
        // overwrite row 2.
        TDataSet other(FDb->DB(), QStringLiteral("OtherOwner"));
        other.SetSQL(FQuery->SQL());
        other.Open();
        other.SetRecNo(4);
        RememberRow(other);
        FQuery->First();
        RestoreRow(*FQuery);
        QCOMPARE(FQuery->RecNo(), 2);
    }

    void queryWithoutRowIdRaises() {
        TDataSet q(FDb->DB(), QStringLiteral("NoId"));
        q.SetSQL(QStringLiteral("SELECT Title FROM Books"));
        q.Open();
        QVERIFY_THROWS_EXCEPTION(EDataSetError, RememberRow(q));
        QVERIFY_THROWS_EXCEPTION(EDataSetError, GotoRow(q, 1));
    }
};

TOMELOG_REGISTER_TEST(TestRowMemory)
#include "TestRowMemory.moc"
