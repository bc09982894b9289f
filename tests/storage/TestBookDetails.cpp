/*
 * Tests the BookDetails side table, keyed by book id. Opening a file that lacks the table adds it
 * with a cascading reference to Books, keeps the existing rows and leaves no transaction open. A
 * second open finds the table and adds nothing. When another connection holds a write lock during
 * the open, Stored is false, Load returns empty details and Save throws rather than accept them.
 * Save replaces the whole row and an empty record deletes it. A missing book is refused, and
 * deleting a book or its author removes that book's details.
 */
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/BookDetails.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/TomeError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

// The side table of book details: made on files that lack it, kept with its books, read and written whole.
class TestBookDetails : public QObject {
    Q_OBJECT

    static BookDetailsRec Sample() {
        // Every field is filled, so equality checks cover them all; the fractional 2.5 shows
        // SeriesNo keeps its fraction.
        BookDetailsRec d;
        d.Isbn = u"9785171183660"_s;
        d.Series = u"Мир Полудня"_s;
        d.SeriesNo = 2.5;
        d.Pages = 416;
        d.Year = 1964;
        d.Publisher = u"АСТ"_s;
        d.Format = u"бумажная"_s;
        d.Shelf = u"Б-3"_s;
        return d;
    }

    // A file as the seed schema made it, with one book, and nothing of the side table.
    static QString EarlierFile(QTemporaryDir& keep) {
        // The copy lives in the caller's directory, which outlives the temporary database built
        // below.
        const QString path = keep.filePath(u"earlier.sqlite"_s);
        TTempDatabase first;
        first.DB().ExecuteDirect(u"DROP TABLE BookDetails"_s);
        first.DB().ExecuteDirect(u"INSERT INTO Books (ROWID, Title) VALUES (7, 'Б')"_s);
        first.DB().Commit();
        // The connection is closed before its file is copied.
        first.DM().DB.Close();
        // qFatal rather than QVERIFY, whose early return cannot compile in a function returning
        // QString.
        if (!QFile::copy(first.Path(), path))
            qFatal("copy failed");
        return path;
    }

private slots:
    void earlierFileGainsTheTableAndKeepsItsRows() {
        QTemporaryDir keep;
        const QString path = EarlierFile(keep);
        // OpenDatabase takes no connection; the test expects it to open dm.DB, named just above.
        TDM dm;
        dm.DB.SetDatabaseName(path);
        DBOperations::OpenDatabase();
        QVERIFY(!dm.DB.InTransaction());
        QVERIFY(BookDetails::Stored(dm.DB));
        TDataSet q(dm.DB);
        q.SetSQL(u"SELECT sql FROM sqlite_master WHERE name = 'BookDetails'"_s);
        q.Open();
        // The stored CREATE statement must carry the cascade, so deleting a book also removes its
        // details.
        QVERIFY(q.Value(0, 0).toString().contains(u"REFERENCES Books(ROWID) ON DELETE CASCADE"_s));
        q.Close();
        q.SetSQL(u"SELECT Title FROM Books WHERE ROWID = 7"_s);
        q.Open();
        QCOMPARE(q.Value(0, 0).toString(), u"Б"_s);
        // Book 7 never had details, so Load returns an empty record.
        QVERIFY(BookDetails::Load(dm.DB, 7).IsEmpty());
        // Opening again finds the table and makes nothing.
        dm.DB.Close();
        DBOperations::OpenDatabase();
        QVERIFY(!dm.DB.InTransaction());
        QVERIFY(BookDetails::Stored(dm.DB));
    }

    // A file that another program is writing still opens: the windows read an empty stand-in, and saving details
    // says why it cannot instead of keeping them only until the program ends.
    void lockedEarlierFileOpensAndRefusesToSaveDetails() {
        QTemporaryDir keep;
        const QString path = EarlierFile(keep);
        sqlite3* other = nullptr;
        // BEGIN IMMEDIATE with an update holds the write lock on the file through the open below.
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE Books SET Comment = 'x'", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        TDM dm;
        dm.DB.SetDatabaseName(path);
        // A short busy timeout makes the open give up on the lock quickly rather than wait for it.
        dm.DB.SetBusyTimeout(20);
        DBOperations::OpenDatabase();
        // The lock is released only after the open, so the table was not made during it and Stored
        // stays false.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QVERIFY(!BookDetails::Stored(dm.DB));
        QVERIFY(BookDetails::Load(dm.DB, 7).IsEmpty());
        try {
            BookDetails::Save(dm.DB, 7, Sample());
            QFAIL("details were accepted into a table that ends with the program");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains(u"не сохранены"_s), qPrintable(e.message()));
        }
    }

    void saveAndLoadRoundTrip() {
        TTempDatabase db;
        db.DB().ExecuteDirect(u"INSERT INTO Books (ROWID, Title) VALUES (1, 'Б')"_s);
        BookDetails::Save(db.DB(), 1, Sample());
        db.DB().Commit();
        QCOMPARE(BookDetails::Load(db.DB(), 1), Sample());
        // The value is read back as committed data, and its fraction survives.
        QCOMPARE(db.Committed(u"SELECT SeriesNo FROM BookDetails WHERE BookID = 1"_s).toDouble(), 2.5);
        // Only some details: the rest read as not given.
        BookDetailsRec some;
        some.Pages = 120;
        // A second Save replaces the row: Load returns only the pages, nothing from Sample, and
        // the table still holds one row.
        BookDetails::Save(db.DB(), 1, some);
        QCOMPARE(BookDetails::Load(db.DB(), 1), some);
        QCOMPARE(db.Count(u"BookDetails"_s), 1);
    }

    void emptyDetailsRemoveTheRow() {
        TTempDatabase db;
        db.DB().ExecuteDirect(u"INSERT INTO Books (ROWID, Title) VALUES (1, 'Б')"_s);
        BookDetails::Save(db.DB(), 1, Sample());
        // Saving an empty record deletes the book's row instead of keeping a row with no values.
        BookDetails::Save(db.DB(), 1, BookDetailsRec());
        QCOMPARE(db.Count(u"BookDetails"_s), 0);
    }

    void detailsOfAMissingBookAreRefused() {
        TTempDatabase db;
        // No book 99 exists, so Save throws.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, BookDetails::Save(db.DB(), 99, Sample()));
    }

    void detailsGoWithTheirBook_data() {
        QTest::addColumn<QString>("deletion");
        QTest::newRow("the book") << u"DELETE FROM Books WHERE ROWID = 1"_s;
        QTest::newRow("its author") << u"DELETE FROM Authors WHERE ROWID = 1"_s;
    }

    // A later book that SQLite gives the same id must not inherit the deleted book's details.
    void detailsGoWithTheirBook() {
        QFETCH(QString, deletion);
        TTempDatabase db;
        db.DB().ExecuteDirect(u"INSERT INTO Authors (ROWID, LName) VALUES (1, 'А')"_s);
        db.DB().ExecuteDirect(u"INSERT INTO Books (ROWID, Title, AuthorID) VALUES (1, 'Б', 1)"_s);
        // Book 2 has no author, so neither deletion reaches it.
        db.DB().ExecuteDirect(u"INSERT INTO Books (ROWID, Title) VALUES (2, 'В')"_s);
        BookDetails::Save(db.DB(), 1, Sample());
        BookDetails::Save(db.DB(), 2, Sample());
        db.DB().ExecuteDirect(deletion);
        db.DB().Commit();
        // Only book 2's row survives, whether book 1 was deleted directly or through its author.
        QCOMPARE(db.CommittedCount(u"BookDetails"_s), 1);
        QVERIFY(BookDetails::Load(db.DB(), 1).IsEmpty());
        QCOMPARE(BookDetails::Load(db.DB(), 2), Sample());
    }
};

// Registers the class with the project's test registry.
TOMELOG_REGISTER_TEST(TestBookDetails)
#include "TestBookDetails.moc"
