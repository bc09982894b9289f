/*
 * Tests database creation and opening: the exact set of objects in a new file, indexes added to a
 * file that lacks them, rows kept on reopening, temporary work tables, foreign-key cascades,
 * uniqueness of books, a default date and failure on a path that cannot be opened. TTempDatabase
 * gives each test a fresh file. Tests that reopen a file point a separate TDM's DB at the path,
 * then call DBOperations::OpenDatabase and read the result through dm.DB.
 */
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/TomeError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Creating and opening the database file.
class TestSchema : public QObject {
    Q_OBJECT

    static QStringList Objects(TTempDatabase& db, const QString& schema) {
        // Lists every object in the given schema table as "type:name", skipping SQLite's own
        // sqlite_ objects. The list is sorted, so comparisons do not depend on creation order.
        TDataSet q(db.DB());
        q.SetSQL(
            QStringLiteral("SELECT type||':'||name FROM %1 WHERE name NOT LIKE 'sqlite_%' ORDER BY 1").arg(schema));
        q.Open();
        QStringList names;
        for (int r = 0; r < q.RecordCount(); ++r)
            names << q.Value(r, 0).toString();
        return names;
    }

private slots:
    void newFileGetsExactlyTheSchema() {
        TTempDatabase db;
        // A new database is committed and waits for the next statement to begin the transaction.
        QVERIFY(!db.DB().InTransaction());
        // Sorting on the whole "type:name" text puts the four indexes before the five tables.
        QCOMPARE(Objects(db, QStringLiteral("sqlite_master")),
                 QStringList({u"index:Books_AuthorID"_s, u"index:ReadList_BookID"_s, u"index:id_B"_s, u"index:id_a"_s,
                              u"table:Authors"_s, u"table:BookDetails"_s, u"table:Books"_s, u"table:ReadList"_s,
                              u"table:WishList"_s}));
    }

    // A file made before the indexes existed gains them when it opens, keeps its rows and stays in its transaction.
    void earlierFileGainsTheIndexes() {
        QTemporaryDir keep;
        const QString path = keep.filePath(QStringLiteral("earlier.sqlite"));
        {
            TTempDatabase first;
            // Dropping both indexes and committing reproduces an older file. The file is closed
            // before copying, so the copy holds only committed data.
            first.DB().ExecuteDirect(QStringLiteral("DROP INDEX Books_AuthorID"));
            first.DB().ExecuteDirect(QStringLiteral("DROP INDEX ReadList_BookID"));
            first.DB().ExecuteDirect(QStringLiteral("INSERT INTO Authors (ROWID, LName) VALUES (1, 'Кир')"));
            first.DB().ExecuteDirect(QStringLiteral("INSERT INTO Books (Title, AuthorID) VALUES ('Б', 1)"));
            first.DB().Commit();
            first.DM().DB.Close();
            // The copy lives in keep's directory, which outlives the TTempDatabase destroyed at
            // the end of the block.
            QVERIFY(QFile::copy(first.Path(), path));
        }
        TDM dm;
        dm.DB.SetDatabaseName(path);
        DBOperations::OpenDatabase();
        // Opened, the file is left to other programs until the first write.
        QVERIFY(!dm.DB.InTransaction());
        TDataSet q(dm.DB);
        q.SetSQL(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Books_AuthorID'"));
        q.Open();
        // The recreated index has exactly this definition, including the column list.
        QCOMPARE(q.Value(0, 0).toString(), QStringLiteral("CREATE INDEX Books_AuthorID ON Books(AuthorID, Title)"));
        q.Close();
        q.SetSQL(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ReadList_BookID'"));
        q.Open();
        QCOMPARE(q.Value(0, 0).toString(), QStringLiteral("CREATE INDEX ReadList_BookID ON ReadList(BookID)"));
        q.Close();
        q.SetSQL(QStringLiteral("SELECT count(*) FROM Books WHERE AuthorID = 1"));
        q.Open();
        // The book inserted before the copy is still there.
        QCOMPARE(q.Value(0, 0).toInt(), 1);
        // Opening again finds it and creates nothing.
        dm.DB.Commit();
        dm.DB.Close();
        // After commit and close, opening the same file again must succeed. q keeps its SQL and
        // reopens on the reopened connection.
        DBOperations::OpenDatabase();
        q.Open();
        QCOMPARE(q.Value(0, 0).toInt(), 1);
    }

    void existingFileIsOpenedUnchanged() {
        QString path;
        std::unique_ptr<TTempDatabase> first = std::make_unique<TTempDatabase>();
        first->DB().ExecuteDirect(QStringLiteral("INSERT INTO Authors (LName) VALUES ('Кир')"));
        first->DB().Commit();
        path = first->Path();
        // Closing first's connection frees the file before dm opens it, while first itself stays
        // alive until the slot ends.
        first->DM().DB.Close();
        TDM dm;
        dm.DB.SetDatabaseName(path);
        DBOperations::OpenDatabase();
        // Opened, the file is left to other programs until the first write.
        QVERIFY(!dm.DB.InTransaction());
        TDataSet q(dm.DB);
        q.SetSQL(QStringLiteral("SELECT LName FROM Authors"));
        q.Open();
        QCOMPARE(q.Value(0, 0).toString(), QStringLiteral("Кир"));
    }

    void workTablesAreTemporary() {
        TTempDatabase db(true);
        // With true, the temporary schema holds exactly these two work tables, both empty.
        QCOMPARE(Objects(db, QStringLiteral("sqlite_temp_master")).filter(QStringLiteral("table:")),
                 QStringList({u"table:Lists"_s, u"table:Lists_move"_s}));
        QCOMPARE(db.Count(QStringLiteral("Lists")), 0);
        QCOMPARE(db.Count(QStringLiteral("Lists_move")), 0);
        // Neither name appears anywhere in the main schema.
        QVERIFY(!Objects(db, QStringLiteral("sqlite_master")).join(u',').contains(QStringLiteral("Lists")));
    }

    void cascadesFollowForeignKeys() {
        TTempDatabase db;
        TConnection& c = db.DB();
        c.ExecuteDirect(QStringLiteral("INSERT INTO Authors (ROWID, LName) VALUES (1, 'A')"));
        c.ExecuteDirect(QStringLiteral("INSERT INTO Books (ROWID, Title, AuthorID) VALUES (1, 'B', 1)"));
        c.ExecuteDirect(QStringLiteral("INSERT INTO ReadList VALUES (1, 2460310.5, NULL)"));
        c.ExecuteDirect(QStringLiteral("INSERT INTO WishList (BookID, WLName) VALUES (1, 'default')"));
        // Deleting the author removes the book, and with it the ReadList and WishList rows that
        // refer to that book.
        c.ExecuteDirect(QStringLiteral("DELETE FROM Authors WHERE ROWID = 1"));
        for (const char* table : {"Books", "ReadList", "WishList"})
            QCOMPARE(db.Count(QString::fromLatin1(table)), 0);
    }

    void uniqueBooksTreatNullAuthorsAsDistinct() {
        TTempDatabase db;
        TConnection& c = db.DB();
        c.ExecuteDirect(QStringLiteral("INSERT INTO Authors (ROWID, LName) VALUES (1, 'A')"));
        c.ExecuteDirect(QStringLiteral("INSERT INTO Books (Title, AuthorID) VALUES ('B', 1)"));
        // A second identical (Title, AuthorID) pair breaks the uniqueness rule and raises
        // EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError, c.ExecuteDirect(QStringLiteral("INSERT INTO Books (Title, AuthorID) VALUES ('B', 1)")));
        // A NULL AuthorID never equals another under UNIQUE, so two untitled-author 'B' rows are
        // accepted, giving 3 books.
        c.ExecuteDirect(QStringLiteral("INSERT INTO Books (Title) VALUES ('B')"));
        c.ExecuteDirect(QStringLiteral("INSERT INTO Books (Title) VALUES ('B')"));
        QCOMPARE(db.Count(QStringLiteral("Books")), 3);
    }

    void planGetsCurrentUtcJulianDate() {
        TTempDatabase db;
        db.DB().ExecuteDirect(QStringLiteral("INSERT INTO Books (ROWID, Title) VALUES (1, 'B')"));
        const double before = db.Scalar(QStringLiteral("SELECT julianday('now')")).toDouble();
        db.DB().ExecuteDirect(QStringLiteral("INSERT INTO WishList (BookID, WLName) VALUES (1, 'x')"));
        const double added = db.Scalar(QStringLiteral("SELECT AddDate FROM WishList")).toDouble();
        // AddDate is filled by default with a UTC Julian date, no earlier than the
        // julianday('now') read just before and less than an hour after it.
        QVERIFY(added >= before && added - before < 1.0 / 24);
    }

    void unopenableFileRaisesAndLeavesNothing() {
        QTemporaryDir dir;
        TDM dm;
        // The parent directory "missing" does not exist, so opening fails with EDatabaseError and
        // no file is left behind.
        const QString path = dir.filePath(QStringLiteral("missing/DB.sqlite"));
        dm.DB.SetDatabaseName(path);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, DBOperations::OpenDatabase());
        QVERIFY(!QFile::exists(path));
    }
};

TOMELOG_REGISTER_TEST(TestSchema)
#include "TestSchema.moc"
