#include "TempDatabase.h"
#include "TestRegistry.h"
#include "formats/export/GoodreadsRows.h"
#include "storage/BookDetails.h"
#include "storage/DataSet.h"

#include <QTest>

// The lines of a Goodreads file taken from a list window's rows: each carries its book's ISBN from the details,
// whichever field names the book in that window.
class TestGoodreadsRows : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;

private slots:
    void init() {
        FDb = std::make_unique<TTempDatabase>(true);
        TConnection& db = FDb->DB();
        db.ExecuteDirect(QStringLiteral("INSERT INTO Authors (ROWID, LName, FName) VALUES (1, 'Херберт', 'Фрэнк')"));
        db.ExecuteDirect(QStringLiteral("INSERT INTO Books (ROWID, Title, AuthorID) VALUES (1, 'Дюна', 1), "
                                        "(2, 'Мессия Дюны', 1)"));
        // The journal's own row numbers run against the books', so a window's ROWID is not taken for the book.
        db.ExecuteDirect(QStringLiteral("INSERT INTO ReadList (ROWID, BookID, EndDate) VALUES (1, 2, 2460000.5), "
                                        "(2, 1, 2460001.5)"));
        db.ExecuteDirect(QStringLiteral("INSERT INTO WishList (ROWID, BookID, WLName) VALUES (1, 2, 'Фантастика'), "
                                        "(2, 1, 'Фантастика')"));
        BookDetails::EnsureTable(db);
        BookDetailsRec details;
        details.Isbn = QStringLiteral("9780441172719");
        BookDetails::Save(db, 1, details);
        db.Commit();
    }

    void cleanup() { FDb.reset(); }

    void isbnOfEachLine_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("isbns");
        const QString dune = QStringLiteral("9780441172719");
        QTest::newRow("journal") << QStringLiteral(
                                        "SELECT r.ROWID AS ROWID, BookID, Title, AuthorID, StartDate, EndDate "
                                        "FROM ReadList r JOIN Books b ON b.ROWID = r.BookID ORDER BY r.ROWID")
                                 << QStringList{QString(), dune};
        QTest::newRow("plans") << QStringLiteral("SELECT w.ROWID AS ROWID, WLName, BookID, Title, AuthorID, AddDate "
                                                 "FROM WishList w JOIN Books b ON b.ROWID = w.BookID ORDER BY w.ROWID")
                               << QStringList{QString(), dune};
        QTest::newRow("library") << QStringLiteral("SELECT ROWID, Title, AuthorID, Rating FROM Books ORDER BY ROWID")
                                 << QStringList{dune, QString()};
    }

    void isbnOfEachLine() {
        QFETCH(QString, sql);
        QFETCH(QStringList, isbns);
        TDataSet rows(FDb->DB());
        rows.SetSQL(sql);
        rows.Open();
        QStringList found;
        for (const GoodreadsRowRec& line : GoodreadsRows::Of(rows))
            found << line.Isbn;
        QCOMPARE(found, isbns);
    }

    // A file from before the details were kept has no table for them: the lines go without ISBNs.
    void noDetailsTable() {
        FDb->DB().ExecuteDirect(QStringLiteral("DROP TABLE BookDetails"));
        TDataSet rows(FDb->DB());
        rows.SetSQL(QStringLiteral("SELECT ROWID, Title, AuthorID FROM Books ORDER BY ROWID"));
        rows.Open();
        const QList<GoodreadsRowRec> lines = GoodreadsRows::Of(rows);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].Isbn.isEmpty());
        QCOMPARE(lines[0].LName, QStringLiteral("Херберт"));
    }
};

TOMELOG_REGISTER_TEST(TestGoodreadsRows)
#include "TestGoodreadsRows.moc"
