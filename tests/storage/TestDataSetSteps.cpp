/*
 * Checks that data sets over the compact row store give back every kind of SQLite value exactly,
 * and how results read in steps arrive. Each test builds a fresh library file through OpenLibrary,
 * whose table T holds Rows books named "книга 1" to "книга N" with ids 1 to N. Query makes a data
 * set on that connection, either read whole on Open or in steps. A stepped data set shows its
 * first rows at once and adds the rest through BeforeRowsAppend/AfterRowsAppend. The tests then
 * check that closing, committing, writing or jumping to late rows still leave one complete and
 * consistent read.
 */
#include "TestRegistry.h"
#include "storage/Connection.h"
#include "storage/DataSet.h"
#include "storage/RowMemory.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Data sets over the compact row store: every kind of value read back, and results read in steps, where the
// first rows come at once and the rest from the event loop or from whatever needs every row.
class TestDataSetSteps : public QObject {
    Q_OBJECT

    static constexpr int Rows = 3000;
    QTemporaryDir FDir;
    std::unique_ptr<TConnection> FDb;
    // Counts the files made so far, so each OpenLibrary call gets a new file name (s1.sqlite,
    // s2.sqlite, …) rather than reusing one whose encoding is already fixed.
    int FFiles = 0;

    // With steps false, Open reads every row. With steps true, Open returns with only the first
    // rows and Reading() stays true until the rest is in.
    std::unique_ptr<TDataSet> Query(const QString& sql, bool steps) {
        auto q = std::make_unique<TDataSet>(*FDb, QStringLiteral("Steps"));
        q->SetSQL(sql);
        q->SetReadInSteps(steps);
        return q;
    }

    // Collects the Name column of every row in the data set's current order, through Text, for
    // comparing whole results with Expected.
    static QStringList Names(const TDataSet& q) {
        QStringList names;
        const int column = q.FieldIndex(QStringLiteral("Name"));
        for (int row = 0; row < q.RecordCount(); ++row)
            names << q.Text(row, column);
        return names;
    }

    // Builds the names the fill gives ids 1 to count. For example, Expected(3) is "книга 1",
    // "книга 2", "книга 3", which is what a read ordered by ROWID must show for its first three
    // rows.
    static QStringList Expected(int count) {
        QStringList names;
        for (int i = 1; i <= count; ++i)
            names << QStringLiteral("книга %1").arg(i);
        return names;
    }

    // A fresh library of Rows books; files made elsewhere may keep their text as UTF-16.
    void OpenLibrary(const QString& encoding) {
        FDb = std::make_unique<TConnection>();
        FDb->SetDatabaseName(FDir.filePath(QStringLiteral("s%1.sqlite").arg(++FFiles)));
        FDb->Open();
        FDb->ExecuteDirect(QStringLiteral("PRAGMA encoding = '%1'").arg(encoding));
        FDb->ExecuteDirect(QStringLiteral("CREATE TABLE T (ROWID INTEGER PRIMARY KEY, Name CHAR, N REAL)"));
        // The recursive CTE counts i from 1 to Rows, so ROWID equals i, Name is "книга i", and N
        // is i/2.0, a real for odd i.
        FDb->ExecuteDirect(
            QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                           "INSERT INTO T SELECT i, 'книга ' || i, i / 2.0 FROM k")
                .arg(Rows));
        FDb->Commit();
    }

private slots:
    void init() { OpenLibrary(QStringLiteral("UTF-8")); }
    void cleanup() { FDb.reset(); }

    void valuesReadBack_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number");
        const QString longText(100000, QChar(u'ж'));
        // The last column is what LargeInt gives. A real is cut to its whole part (2460310.5 gives
        // 2460310), digits stored as text give their number (17), and other text, NULL and blobs
        // give 0.
        QTest::newRow("integer") << "42" << QVariant(qint64(42)) << "42" << qint64(42);
        QTest::newRow("large negative integer")
            << "-1099511627776" << QVariant(-1099511627776LL) << "-1099511627776" << -1099511627776LL;
        QTest::newRow("real") << "2460310.5" << QVariant(2460310.5) << "2460310.5" << qint64(2460310);
        // A cell keeps four bytes; what needs more must come back whole.
        QTest::newRow("largest four-byte integer")
            << "2147483647" << QVariant(qint64(2147483647)) << "2147483647" << qint64(2147483647);
        QTest::newRow("smallest four-byte integer")
            << "-2147483648" << QVariant(-2147483648LL) << "-2147483648" << -2147483648LL;
        QTest::newRow("integer just past four bytes")
            << "2147483648" << QVariant(2147483648LL) << "2147483648" << 2147483648LL;
        QTest::newRow("real a float cannot hold") << "0.1" << QVariant(0.1) << "0.1" << qint64(0);
        QTest::newRow("real below a float's range") << "1e-300" << QVariant(1e-300) << "1e-300" << qint64(0);
        QTest::newRow("negative real") << "-0.25" << QVariant(-0.25) << "-0.25" << qint64(0);
        QTest::newRow("127-byte text") << "printf('%.127c', 'x')" << QVariant(QString(127, u'x')) << QString(127, u'x')
                                       << qint64(0);
        QTest::newRow("128-byte text") << "printf('%.128c', 'x')" << QVariant(QString(128, u'x')) << QString(128, u'x')
                                       << qint64(0);
        QTest::newRow("cyrillic text") << "'Война и мир'" << QVariant(QStringLiteral("Война и мир")) << "Война и мир"
                                       << qint64(0);
        QTest::newRow("text outside the basic plane")
            << "'книга 📚'" << QVariant(QStringLiteral("книга 📚")) << "книга 📚" << qint64(0);
        QTest::newRow("digits as text") << "'17'" << QVariant(QStringLiteral("17")) << "17" << qint64(17);
        QTest::newRow("empty text is not NULL") << "''" << QVariant(u""_qs) << "" << qint64(0);
        QTest::newRow("NULL") << "NULL" << QVariant() << "" << qint64(0);
        QTest::newRow("text with a NUL inside")
            << "'a' || char(0) || 'b'" << QVariant(QStringLiteral("a") + QChar(u'\0') + u"b"_s)
            << QStringLiteral("a") + QChar(u'\0') + u"b"_s << qint64(0);
        // hex(zeroblob(50000)) yields 100000 '0' characters, and replace turns each into ж,
        // matching longText.
        QTest::newRow("100 KB text") << "replace(hex(zeroblob(50000)), '0', 'ж')" << QVariant(longText) << longText
                                     << qint64(0);
        QTest::newRow("blob") << "x'd0b6ff00'" << QVariant(QByteArray("\xd0\xb6\xff\x00", 4))
                              << QString::fromUtf8(QByteArray("\xd0\xb6\xff\x00", 4)) << qint64(0);
    }
    void valuesReadBack() {
        QFETCH(QString, expression);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(qint64, number);
        // Many rows, so that the value sits in every block and text chunk position the store uses; a file that
        // keeps its text as UTF-16 must read back the same.
        for (const QString& encoding : {QStringLiteral("UTF-8"), QStringLiteral("UTF-16le")}) {
            // Replaces the connection init opened, so each encoding runs against its own new file
            // with the same Rows books.
            OpenLibrary(encoding);
            for (const bool steps : {false, true}) {
                auto q =
                    Query(QStringLiteral("SELECT ROWID, %1 AS V, Name FROM T ORDER BY ROWID").arg(expression), steps);
                q->Open();
                q->ReadAll();
                QCOMPARE(q->RecordCount(), Rows);
                // Checks the first row, the last row and the neighbouring rows 1023 and 1024,
                // rather than every row.
                for (const int row : {0, 1023, 1024, Rows - 1}) {
                    QCOMPARE(q->Value(row, 1), value);
                    QCOMPARE(q->IsNull(row, 1), value.isNull());
                    QCOMPARE(q->Text(row, 1), text);
                    QCOMPARE(q->LargeInt(row, 1), number);
                    // Ids start at 1 and the query orders by ROWID, so row r holds id r + 1 and
                    // name "книга r+1".
                    QCOMPARE(q->LargeInt(row, 0), qint64(row + 1));
                    QCOMPARE(q->Text(row, 2), QStringLiteral("книга %1").arg(row + 1));
                }
                // RecNo counts from 1, so Rows puts the cursor on the last row. FieldByName is
                // then asked for "v" while the alias is "V", and the test expects the lookup to
                // find it all the same.
                q->SetRecNo(Rows);
                const TField field = q->FieldByName(QStringLiteral("v"));
                QCOMPARE(field.Value(), value);
                QCOMPARE(field.IsNull(), value.isNull());
                QCOMPARE(field.AsString(), text);
            }
        }
    }

    // A one-row result: row 1, column 1 and row -1 are all outside it and must read as NULL or
    // empty text, not fail. The in-range cell still reads normally.
    void outOfRangeCellsReadAsNull() {
        auto q = Query(QStringLiteral("SELECT Name FROM T WHERE ROWID = 1"), false);
        q->Open();
        QCOMPARE(q->Value(1, 0), QVariant());
        QVERIFY(q->IsNull(0, 1));
        QCOMPARE(q->Text(-1, 0), QString());
        QCOMPARE(q->Text(0, 0), QStringLiteral("книга 1"));
    }

    void firstRowsAtOnceTheRestFromTheEventLoop() {
        auto q = Query(QStringLiteral("SELECT ROWID, Name FROM T ORDER BY ROWID"), true);
        QSignalSpy before(q.get(), &TDataSet::BeforeRowsAppend);
        QSignalSpy after(q.get(), &TDataSet::AfterRowsAppend);
        q->Open();
        QVERIFY(q->Reading());
        // The rows shown right after Open are a prefix of the full result, fewer than all Rows
        // books.
        const int first = q->RecordCount();
        QVERIFY(first > 0 && first < Rows);
        QCOMPARE(Names(*q), Expected(first));
        QCOMPARE(q->RecNo(), 1);
        QTRY_VERIFY(!q->Reading());
        QCOMPARE(q->RecordCount(), Rows);
        QCOMPARE(Names(*q), Expected(Rows));
        // Each step announced exactly the rows it added, in order and without gaps.
        QVERIFY(before.count() >= 1);
        // Every BeforeRowsAppend is paired with an AfterRowsAppend.
        QCOMPARE(before.count(), after.count());
        int next = first;
        // Each step's arguments are the first and last index it adds, inclusive, so each step must
        // start one past where the previous one ended.
        for (const QList<QVariant>& step : std::as_const(before)) {
            QCOMPARE(step.at(0).toInt(), next);
            next = step.at(1).toInt() + 1;
        }
        // The last step ended at index Rows - 1, so the steps together covered every row after the
        // first screen exactly once.
        QCOMPARE(next, Rows);
        // Appending rows does not move the cursor off the first row.
        QCOMPARE(q->RecNo(), 1);
    }

    // Without an event loop, whatever needs every row reads the rest itself.
    void everyRowReachedWithoutTheEventLoop_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("walk with Next") << "walk";
        QTest::newRow("Last") << "last";
        QTest::newRow("go to a late row") << "goto";
        QTest::newRow("commit closes with every row") << "commit";
        QTest::newRow("a write on the connection") << "write";
        QTest::newRow("refresh on a late row") << "refresh";
    }
    void everyRowReachedWithoutTheEventLoop() {
        QFETCH(QString, how);
        auto q = Query(QStringLiteral("SELECT ROWID, Name FROM T ORDER BY ROWID"), true);
        q->Open();
        QVERIFY(q->Reading());
        if (how == QLatin1String("walk")) {
            QStringList walked;
            // Walking with First/Next until Eof must pull in the unread rows as the cursor reaches
            // them, since no event loop runs here.
            for (q->First(); !q->Eof(); q->Next())
                walked << q->FieldByName(QStringLiteral("Name")).AsString();
            QCOMPARE(walked, Expected(Rows));
            QCOMPARE(q->RecNo(), Rows);
        } else if (how == QLatin1String("last")) {
            q->Last();
            QCOMPARE(q->RecNo(), Rows);
            QCOMPARE(q->FieldByName(QStringLiteral("ROWID")).AsInteger(), Rows);
        } else if (how == QLatin1String("goto")) {
            RowMemory::GotoRow(*q, Rows - 5);
            QCOMPARE(q->FieldByName(QStringLiteral("ROWID")).AsInteger(), Rows - 5);
            QCOMPARE(q->RecNo(), Rows - 5);
        } else if (how == QLatin1String("commit")) {
            // The data set is closed by the commit yet still holds all Rows rows, so the rest was
            // read before it closed.
            FDb->Commit();
            QVERIFY(!q->Active());
            QCOMPARE(q->RecordCount(), Rows);
        } else if (how == QLatin1String("write")) {
            // The rows are those of one complete read from before the delete.
            FDb->ExecuteDirect(QStringLiteral("DELETE FROM T WHERE ROWID > 10"));
            QVERIFY(!q->Reading());
            QCOMPARE(Names(*q), Expected(Rows));
            q->Refresh();
            QTRY_VERIFY(!q->Reading());
            QCOMPARE(Names(*q), Expected(10));
        } else {
            // Reads everything first, then checks that a refresh keeps the cursor on the same row
            // number and shows the updated value there.
            q->ReadAll();
            q->SetRecNo(Rows - 1);
            FDb->ExecuteDirect(QStringLiteral("UPDATE T SET Name = 'x' WHERE ROWID = %1").arg(Rows - 1));
            q->Refresh();
            QCOMPARE(q->RecNo(), Rows - 1);
            QCOMPARE(q->FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("x"));
        }
        // Every case but goto must have finished reading by now; goto is let through whether or
        // not rows are still to come.
        QVERIFY(!q->Reading() || how == QLatin1String("goto"));
    }

    // Asking for a row past the end reads the whole result looking for it, then leaves the cursor
    // on row 1 rather than on row 10 where it was.
    void goToMissingRowEndsOnFirstRow() {
        auto q = Query(QStringLiteral("SELECT ROWID, Name FROM T ORDER BY ROWID"), true);
        q->Open();
        q->SetRecNo(10);
        RowMemory::GotoRow(*q, Rows + 1);
        QCOMPARE(q->RecNo(), 1);
        QVERIFY(!q->Reading());
        QCOMPARE(q->RecordCount(), Rows);
    }

    // Close while reading drops the rows read so far, and a later Open starts a new stepped read.
    void closingWhileReadingDropsTheRest() {
        auto q = Query(QStringLiteral("SELECT ROWID, Name FROM T"), true);
        q->Open();
        QVERIFY(q->Reading());
        q->Close();
        QVERIFY(!q->Reading());
        QCOMPARE(q->RecordCount(), 0);
        q->Open();
        QVERIFY(q->Reading());
        // The connection closes under a data set still reading without waiting for its rows.
        FDb->Close();
        QVERIFY(!q->Reading());
        QVERIFY(!q->Active());
    }

    void smallResultIsCompleteAtOnce() {
        // Five rows all fit in the first screen, so Open already leaves nothing to read.
        auto q = Query(QStringLiteral("SELECT ROWID, Name FROM T WHERE ROWID <= 5"), true);
        q->Open();
        QVERIFY(!q->Reading());
        QCOMPARE(Names(*q), Expected(5));
    }
};

TOMELOG_REGISTER_TEST(TestDataSetSteps)
#include "TestDataSetSteps.moc"
