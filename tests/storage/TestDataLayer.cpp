/*
 * Tests TConnection, TDataSet and TSavepoint on a scratch SQLite file, a new file for each test in
 * one temporary directory. init creates table T with three rows and commits, so every test starts
 * from three stored rows with no transaction open. The tests pin down the transaction model: a
 * write begins a transaction by itself, reads take none, Commit closes the open data sets while
 * CommitRetaining keeps them, and a savepoint either joins a running transaction or commits its
 * own. Some tests open a second raw sqlite3 connection to the same file to hold locks against the
 * first.
 */
#include "TestRegistry.h"
#include "storage/Connection.h"
#include "storage/DataSet.h"
#include "storage/Savepoint.h"
#include "storage/TomeError.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <sqlite3.h>
#include <thread>

using namespace Qt::StringLiterals;

// The connection, data sets and savepoints, on a scratch file with one small table.
class TestDataLayer : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // Replaced in init and destroyed in cleanup, so each test has its own connection.
    std::unique_ptr<TConnection> FDb;

    // Counts through a new data set on the same connection, so uncommitted writes are included.
    int Count() {
        TDataSet q(*FDb);
        q.SetSQL(QStringLiteral("SELECT count(*) FROM T"));
        q.Open();
        return q.Value(0, 0).toInt();
    }

private slots:
    void init() {
        FDb = std::make_unique<TConnection>();
        // NextFileName keeps files left by earlier tests in the shared directory from being
        // reused.
        FDb->SetDatabaseName(FDir.filePath(QStringLiteral("t%1.sqlite").arg(NextFileName())));
        FDb->Open();
        FDb->ExecuteDirect(QStringLiteral("CREATE TABLE T (ROWID INTEGER PRIMARY KEY, Name CHAR NOT NULL, N REAL)"));
        FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name, N) VALUES ('a', 1.5), ('b', NULL), ('c', 3)"));
        FDb->Commit();
    }
    void cleanup() { FDb.reset(); }

    void onlyFirstStatementRuns() {
        // Only the first of the two statements runs, so one row is added.
        FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('d'); INSERT INTO T (Name) VALUES ('e')"));
        QCOMPARE(Count(), 4);
    }

    void scriptRunsEveryStatement() {
        // Every statement runs, and the trailing whitespace after the last semicolon is no error.
        FDb->ExecuteScript(QStringLiteral("INSERT INTO T (Name) VALUES ('d');\n INSERT INTO T (Name) VALUES ('e');  "));
        QCOMPARE(Count(), 5);
    }

    // A NUL pasted into the console ends the script with a message instead of looping; nothing of it runs.
    void scriptWithNulIsRefused_data() {
        QTest::addColumn<QString>("script");
        const QString insert = QStringLiteral("INSERT INTO T (Name) VALUES ('d');");
        const QChar nul(u'\0');
        QTest::newRow("between statements") << insert + nul + insert;
        QTest::newRow("inside a literal") << QStringLiteral("INSERT INTO T (Name) VALUES ('a") + nul + u"b')"_s;
        QTest::newRow("at the end") << insert + nul;
        QTest::newRow("at the start") << nul + insert;
    }
    void scriptWithNulIsRefused() {
        QFETCH(QString, script);
        try {
            FDb->ExecuteScript(script);
            QFAIL("the script with a NUL ran");
        } catch (const EDatabaseError& e) {
            // The message names the NUL, and the count staying at 3 shows that even the statements
            // before it did not run.
            QVERIFY2(e.message().contains(QStringLiteral("NUL")), qPrintable(e.message()));
        }
        QCOMPARE(Count(), 3);
    }

    // Another program holding the write lock: a short hold is waited out, a long one is named in the message.
    void lockOfAnotherProgram_data() {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("saved");
        // 300 means the other connection commits after 300 ms while the insert waits; -1 means it
        // holds the lock until the attempt has failed.
        QTest::newRow("held for a moment") << 300 << true;
        QTest::newRow("held throughout") << -1 << false;
    }
    void lockOfAnotherProgram() {
        QFETCH(int, holdMs);
        QFETCH(bool, saved);
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(FDb->DatabaseName().toUtf8().constData(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock on the other connection at once, before this
        // connection tries to insert.
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::thread release;
        if (holdMs >= 0)
            release = std::thread([other, holdMs] {
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            });
        QString message;
        try {
            FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('d')"));
            FDb->Commit();
        } catch (const EDatabaseError& e) {
            message = e.message();
        }
        // Joined before closing so the thread never uses a closed handle.
        if (release.joinable())
            release.join();
        sqlite3_close(other);
        if (saved) {
            QCOMPARE(message, QString());
            QCOMPARE(Count(), 4);
        } else {
            QVERIFY2(message.startsWith(QStringLiteral("База данных занята другой программой")), qPrintable(message));
            // Rolled back before counting so nothing of the attempt remains.
            FDb->Rollback();
            QCOMPARE(Count(), 3);
        }
    }

    void refusedStatementCarriesSQLiteMessage() {
        try {
            FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES (NULL)"));
            QFAIL("the NOT NULL constraint did not raise");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("NOT NULL constraint failed: T.Name")),
                     qPrintable(e.message()));
            // The SQLite error text is carried in the message, and className reports the exception
            // type.
            QCOMPARE(e.className(), QStringLiteral("EDatabaseError"));
        }
    }

    void doubleQuotedLiteralsAccepted() {
        TDataSet q(*FDb);
        // Double-quoted strings that name no column are read as literals; FieldByName finds column
        // J under the name j.
        q.SetSQL(QStringLiteral("SELECT Name||\" \"||\"x\" AS J FROM T WHERE ROWID = 1"));
        q.Open();
        QCOMPARE(q.FieldByName(QStringLiteral("j")).AsString(), QStringLiteral("a x"));
    }

    void foreignKeysAreOn() {
        TDataSet q(*FDb);
        q.SetSQL(QStringLiteral("PRAGMA foreign_keys"));
        q.Open();
        QCOMPARE(q.Value(0, 0).toInt(), 1);
    }

    void cursorWalksRowsWithEof() {
        TDataSet q(*FDb);
        q.SetSQL(QStringLiteral("SELECT ROWID, Name, N FROM T ORDER BY ROWID"));
        q.Open();
        QCOMPARE(q.RecordCount(), 3);
        // RecNo counts from 1 and Open leaves the cursor on the first row.
        QCOMPARE(q.RecNo(), 1);
        QStringList names;
        for (q.First(); !q.Eof(); q.Next())
            names << q.FieldByName(QStringLiteral("Name")).AsString();
        QCOMPARE(names, QStringList({u"a"_s, u"b"_s, u"c"_s}));
        // The loop stops at Eof without moving RecNo past the last row; Last also reports Eof, and
        // Prior steps back from there to row 2.
        QCOMPARE(q.RecNo(), 3);
        q.Last();
        QVERIFY(q.Eof());
        q.Prior();
        QCOMPARE(q.RecNo(), 2);
        // Row 2 has N NULL: IsNull is true and AsString gives empty text.
        QVERIFY(q.FieldByName(QStringLiteral("N")).IsNull());
        QCOMPARE(q.FieldByName(QStringLiteral("N")).AsString(), QString());
        q.SetRecNo(1);
        QCOMPARE(q.FieldByName(QStringLiteral("N")).AsFloat(), 1.5);
        QCOMPARE(q.FieldByName(QStringLiteral("ROWID")).AsInteger(), 1);
    }

    void emptyResultIsEofAndBof() {
        TDataSet q(*FDb);
        q.SetSQL(QStringLiteral("SELECT * FROM T WHERE 0"));
        q.Open();
        QVERIFY(q.Active());
        QVERIFY(q.Eof() && q.Bof());
        // An empty result has RecNo 0 yet still knows its columns, so FieldByName gives empty text
        // rather than throwing.
        QCOMPARE(q.RecNo(), 0);
        QCOMPARE(q.FieldByName(QStringLiteral("Name")).AsString(), QString());
    }

    void missingFieldRaises() {
        TDataSet q(*FDb);
        q.SetSQL(QStringLiteral("SELECT Name FROM T"));
        q.Open();
        // ROWID is in T but not in this select list, so it cannot be found.
        QVERIFY_THROWS_EXCEPTION(EDataSetError, q.FieldByName(QStringLiteral("ROWID")));
    }

    void namedParameterIsBoundAsValue() {
        TDataSet q(*FDb);
        q.SetSQL(QStringLiteral("SELECT count(*) FROM T WHERE Name = :T"));
        // The parameter is bound as a value, so the quote trick matches no name and the count is
        // 0; the name works with or without the colon.
        q.SetParam(QStringLiteral("T"), QStringLiteral("a' OR '1'='1"));
        q.Open();
        QCOMPARE(q.Value(0, 0).toInt(), 0);
        // Closed before the parameter changes and the statement runs again.
        q.Close();
        q.SetParam(QStringLiteral(":T"), QStringLiteral("b"));
        q.Open();
        QCOMPARE(q.Value(0, 0).toInt(), 1);
    }

    void nonSelectCannotBeOpened() {
        TDataSet q(*FDb);
        q.SetSQL(QStringLiteral("DELETE FROM T"));
        try {
            q.Open();
            QFAIL("a statement without rows was opened");
        } catch (const EDataSetError& e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot open a non-select statement"));
        }
        // Open refuses the DELETE before running it: the data set stays closed and all three rows
        // remain.
        QVERIFY(!q.Active());
        QCOMPARE(Count(), 3);
    }

    void commitClosesDataSetsCommitRetainingKeepsThem() {
        TDataSet q(*FDb);
        q.SetSQL(QStringLiteral("SELECT * FROM T"));
        q.Open();
        QSignalSpy closed(&q, &TDataSet::AfterClose);
        FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('d')"));
        // CommitRetaining keeps the data set open and, like Commit, leaves no transaction.
        FDb->CommitRetaining();
        QVERIFY(q.Active());
        // Nothing stays open after a commit: other programs can write while the program waits.
        QVERIFY(!FDb->InTransaction());
        FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('e')"));
        const int shown = q.RecordCount();
        FDb->Commit();
        // Commit closed the data set and AfterClose fired once.
        QVERIFY(!q.Active());
        QCOMPARE(closed.count(), 1);
        // The rows read before stay on show until the data set opens again.
        QCOMPARE(q.RecordCount(), shown);
        QVERIFY(!FDb->InTransaction());
        // The next statement begins the transaction again by itself.
        FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('f')"));
        QVERIFY(FDb->InTransaction());
        q.Open();
        // Reopening reads the rows again, the uncommitted f included.
        QCOMPARE(q.RecordCount(), shown + 3); // d, e and f
        q.Close();
        // Close drops the rows that stayed on show.
        QCOMPARE(q.RecordCount(), 0);
    }

    void committedWorkSurvivesReopen() {
        FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('kept')"));
        FDb->Commit();
        FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('lost')"));
        const QString path = FDb->DatabaseName();
        // Destroying the connection without a commit loses the row named lost, so the reopened
        // file has the three rows plus kept.
        FDb.reset();
        FDb = std::make_unique<TConnection>();
        FDb->SetDatabaseName(path);
        FDb->Open();
        QCOMPARE(Count(), 4);
    }

    void refreshKeepsRowNumberAndSeesNewRows() {
        TDataSet q(*FDb);
        q.SetSQL(QStringLiteral("SELECT * FROM T ORDER BY ROWID"));
        q.Open();
        q.SetRecNo(2);
        FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('d')"));
        // Refresh reruns the query and keeps RecNo at 2 with the new row counted.
        q.Refresh();
        QCOMPARE(q.RecordCount(), 4);
        QCOMPARE(q.RecNo(), 2);
        FDb->ExecuteDirect(QStringLiteral("DELETE FROM T WHERE ROWID > 1"));
        q.Refresh();
        // With only row 1 left, RecNo falls back to 1.
        QCOMPARE(q.RecNo(), 1);
    }

    void refreshIfStaleRunsOnlyAfterChanges() {
        TDataSet q(*FDb);
        q.SetSQL(QStringLiteral("SELECT * FROM T"));
        q.Open();
        // AfterRowsChange counts reruns: none without a change, one after an UPDATE, and one after
        // a CREATE TABLE run through ExecuteScript.
        QSignalSpy reruns(&q, &TDataSet::AfterRowsChange);
        q.RefreshIfStale();
        QCOMPARE(reruns.count(), 0);
        FDb->ExecuteDirect(QStringLiteral("UPDATE T SET Name = 'z' WHERE ROWID = 1"));
        q.RefreshIfStale();
        QCOMPARE(reruns.count(), 1);
        q.First();
        QCOMPARE(q.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("z"));
        FDb->ExecuteScript(QStringLiteral("CREATE TABLE U (x)"));
        q.RefreshIfStale();
        QCOMPARE(reruns.count(), 2);
    }

    void savepointRollsBackOnException() {
        FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('before')"));
        try {
            // The savepoint is left without Release when the NOT NULL insert throws; its
            // destructor undoes x but not before.
            TSavepoint sp(*FDb);
            FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('x')"));
            FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES (NULL)"));
            sp.Release();
            QFAIL("no exception");
        } catch (const EDatabaseError&) {
        }
        // Work done before the operation stays, the operation's own is gone, the transaction is still open.
        QVERIFY(FDb->InTransaction());
        FDb->Commit();
        QCOMPARE(Count(), 4);
    }

    void releasedSavepoint_data() {
        QTest::addColumn<bool>("transactionOpen");
        QTest::addColumn<bool>("openAfter");
        QTest::addColumn<int>("rowsAfterRollback");
        // Inside work already under way the savepoint's work joins it, for the caller to commit or undo.
        QTest::newRow("inside a transaction") << true << true << 3;
        // A savepoint that began the transaction is the whole operation: its release commits it.
        QTest::newRow("began the transaction") << false << false << 5;
    }

    void releasedSavepoint() {
        QFETCH(bool, transactionOpen);
        QFETCH(bool, openAfter);
        QFETCH(int, rowsAfterRollback);
        // The before row opens a transaction ahead of the savepoint; rowsAfterRollback is 3 when
        // the rollback takes all of before, x and y, and 5 when the release had already committed
        // x and y.
        if (transactionOpen)
            FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('before')"));
        {
            TSavepoint sp(*FDb);
            FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('x')"));
            FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('y')"));
            sp.Release();
        }
        QCOMPARE(FDb->InTransaction(), openAfter);
        FDb->Rollback();
        QCOMPARE(Count(), rowsAfterRollback);
    }

    // Reads take no transaction, so an idle program holds no lock on the file.
    void readsLeaveNoTransaction() {
        TDataSet q(*FDb);
        q.SetSQL(QStringLiteral("SELECT * FROM T"));
        q.Open();
        QCOMPARE(q.RecordCount(), 3);
        // Reading took no transaction, so another connection can write at once and the count sees
        // its row.
        QVERIFY(!FDb->InTransaction());
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(FDb->DatabaseName().toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "INSERT INTO T (Name) VALUES ('other')", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        QCOMPARE(Count(), 4);
    }

    // A commit refused because another program reads the file rolls the whole transaction back: nothing of it
    // stays for a later commit, and the data sets reopen on what is stored.
    void refusedCommitRollsBack_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("commit") << QStringLiteral("commit");
        QTest::newRow("commit retaining") << QStringLiteral("retaining");
        QTest::newRow("savepoint release") << QStringLiteral("savepoint");
    }

    void refusedCommitRollsBack() {
        QFETCH(QString, end);
        // A short busy timeout makes the refused commit fail quickly instead of waiting for the
        // reader.
        FDb->SetBusyTimeout(20);
        sqlite3* reader = nullptr;
        QCOMPARE(sqlite3_open(FDb->DatabaseName().toUtf8().constData(), &reader), SQLITE_OK);
        // The second connection keeps a read transaction open on the file, which keeps this
        // connection's commit from completing.
        QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM T;", nullptr, nullptr, nullptr), SQLITE_OK);
        TDataSet q(*FDb);
        q.SetSQL(QStringLiteral("SELECT * FROM T"));
        q.Open();
        QString message;
        try {
            if (end == QLatin1String("savepoint")) {
                TSavepoint sp(*FDb);
                FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('refused')"));
                sp.Release();
            } else {
                FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('refused')"));
                if (end == QLatin1String("commit"))
                    FDb->Commit();
                else
                    FDb->CommitRetaining();
            }
        } catch (const EDatabaseError& e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QStringLiteral("База данных занята")), qPrintable(message));
        // After the refusal no transaction is left, the data set is closed and the refused row is
        // gone.
        QVERIFY(!FDb->InTransaction());
        QVERIFY(!q.Active());
        QCOMPARE(Count(), 3);
        // The reader ends its transaction, so the next commit can go through.
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);
        // The next commit stores only its own row.
        FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('next')"));
        FDb->Commit();
        QCOMPARE(Count(), 4);
        TDataSet refused(*FDb);
        refused.SetSQL(QStringLiteral("SELECT count(*) FROM T WHERE Name = 'refused'"));
        refused.Open();
        QCOMPARE(refused.Value(0, 0).toInt(), 0);
    }

    void savepointAfterCommitInsideIsHarmless() {
        {
            TSavepoint sp(*FDb);
            FDb->ExecuteDirect(QStringLiteral("INSERT INTO T (Name) VALUES ('x')"));
            // Committing inside the savepoint's scope leaves its end with nothing to undo, and the
            // row stays stored.
            FDb->Commit();
        }
        QCOMPARE(Count(), 4);
    }

private:
    static QString NextFileName() {
        // Static, so the number keeps rising across every test of the run.
        static int n = 0;
        return QString::number(++n);
    }
};

TOMELOG_REGISTER_TEST(TestDataLayer)
#include "TestDataLayer.moc"
