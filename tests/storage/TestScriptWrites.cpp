/*
 * Tests ScriptWrites, which tells whether SQL console text may change the database, so that a copy
 * can be made first. init gives each test a fresh TTempDatabase, and cleanup drops it. Each row
 * pairs a text with the expected answer.
 */
#include "TempDatabase.h"
#include "TestRegistry.h"

#include <QTest>

// Which texts of the SQL console may change the database, so that a copy is made before them.
class TestScriptWrites : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;

private slots:
    void init() { FDb = std::make_unique<TTempDatabase>(); }
    void cleanup() { FDb.reset(); }

    void texts_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("writes");
        QTest::newRow("select") << "SELECT * FROM Books" << false;
        QTest::newRow("two selects") << "SELECT 1; SELECT count(*) FROM Authors;" << false;
        QTest::newRow("reading pragma") << "pragma foreign_keys;" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("comment only") << "-- nothing\n" << false;
        QTest::newRow("insert") << "INSERT INTO Authors(LName) VALUES ('Гоголь')" << true;
        QTest::newRow("write after a read") << "SELECT 1;\nDELETE FROM Books" << true;
        QTest::newRow("insert returning") << "INSERT INTO Authors(LName) VALUES ('x') RETURNING ROWID" << true;
        QTest::newRow("schema") << "DROP TABLE WishList" << true;
        // N does not exist yet, but the INSERT still counts as a write.
        QTest::newRow("names what an earlier one makes") << "CREATE TABLE N(a); INSERT INTO N VALUES (1)" << true;
        QTest::newRow("unknown table") << "DELETE FROM Nowhere" << true;
    }
    void texts() {
        QFETCH(QString, sql);
        // QTEST compares the answer with the row's "writes" column.
        QTEST(FDb->DB().ScriptWrites(sql), "writes");
        // Asking runs nothing.
        QVERIFY(!FDb->DB().InTransaction());
        // No table N exists, so even the CREATE TABLE text was never run.
        QCOMPARE(FDb->Count(QStringLiteral("sqlite_master WHERE name = 'N'")), 0);
    }
};

TOMELOG_REGISTER_TEST(TestScriptWrites)
#include "TestScriptWrites.moc"
