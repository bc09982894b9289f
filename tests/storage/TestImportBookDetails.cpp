/*
 * Tests that the BookDetails rows of another database file come in with the books they belong to.
 * Each test builds a source file with TSourceFile, runs a TDatabaseImport over it into the open
 * database that init creates, and reads back what was committed. The cases cover merging details
 * into a book the library already has, a source with no details table, a view standing in for that
 * table, and an import of the open database's own file.
 */
#include "SourceFile.h"
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/BookDetails.h"
#include "storage/DBOperations.h"
#include "storage/DatabaseImport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The details of books imported from another database file come along with their books.
class TestImportBookDetails : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;
    // A new folder for each test, so each test starts with no source file.
    std::unique_ptr<QTemporaryDir> FDir;

    // The source lives inside the per-test folder and is created by TSourceFile.
    QString SourcePath() const { return FDir->filePath(u"source.sqlite"_s); }

    // Schema of a details table, run inside the source only by the tests that want details there;
    // sourceWithoutDetailsImportsItsBooks leaves it out.
    static const char* DetailsTable() {
        return "CREATE TABLE BookDetails (BookID INTEGER PRIMARY KEY REFERENCES Books(ROWID) ON DELETE CASCADE, "
               "ISBN CHAR, Series CHAR, SeriesNo REAL, Pages INTEGER, Year INTEGER, Publisher CHAR, Format CHAR, "
               "Shelf CHAR)";
    }

    // One line of the committed details of the book with this title: ISBN, series, series number,
    // pages, year and publisher joined by '|', with '-' for NULL. Format and shelf are not
    // compared. A REAL series number of 1 reads back as "1.0".
    QString Details(const QString& title) {
        return FDb
            ->Committed(u"SELECT coalesce(ISBN,'-')||'|'||coalesce(Series,'-')||'|'||coalesce(SeriesNo,'-')||'|'||"
                        "coalesce(Pages,'-')||'|'||coalesce(Year,'-')||'|'||coalesce(Publisher,'-') FROM BookDetails "
                        "JOIN Books ON Books.ROWID = BookID WHERE Title = '%1'"_s.arg(title))
            .toString();
    }

    // Runs a whole import; the result it returns is not looked at.
    static void Import(const QString& path) {
        TDatabaseImport importer(path);
        importer.Run();
    }

private slots:
    // A fresh open database for each test function, so rows from one test never reach the next.
    void init() {
        FDb = std::make_unique<TTempDatabase>(true);
        FDir = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        FDb.reset();
        FDir.reset();
    }

    // A book here keeps the details it has and gains those it lacks; values that the editors would refuse stay
    // behind; a source row of no book is ignored.
    void detailsFollowTheirBooks() {
        {
            // The source is built inside a block, so TSourceFile is gone before the import reads
            // the file.
            TSourceFile source(SourcePath());
            QVERIFY(source.Exec(QString::fromLatin1(DetailsTable())));
            // The same full name as the author added to the library below, so the two books can be
            // matched.
            const qint64 tolstoy =
                source.Author(QStringLiteral("Толстой"), QStringLiteral("Лев"), QStringLiteral("Николаевич"));
            const qint64 war = source.Book(QStringLiteral("Война и мир"), tolstoy);
            const qint64 iliad = source.Book(QStringLiteral("Илиада"));
            // A book with no details row, so it adds nothing to BookDetails.
            source.Book(QStringLiteral("Без сведений"));
            const qint64 huge = source.Book(QStringLiteral("Огромная серия"));
            // Every detail except the ISBN is new to the library's copy of this book; its ISBN
            // differs from the one the library already holds.
            QVERIFY(source.Exec(u"INSERT INTO BookDetails VALUES (%1, '9785171183660', 'Эпопея', 1, 1300, 1869, "
                                "'Русский вестник', NULL, NULL)"_s.arg(war)));
            // The hyphenated ISBN, the negative page count and the year given as a word are absent
            // from the expected result; the series, 2.5 and the publisher come.
            QVERIFY(source.Exec(u"INSERT INTO BookDetails VALUES (%1, '978-0-306-40615-9', 'Гомер', 2.5, -5, "
                                "'давно', 'Наука', 'бумажная', NULL)"_s.arg(iliad)));
            // A series of four megabytes is left behind unread; the rest of its row comes.
            QVERIFY(source.Exec(u"INSERT INTO BookDetails VALUES (%1, NULL, replace(hex(zeroblob(1000000)), '0', "
                                "'я'), NULL, 320, NULL, NULL, NULL, NULL)"_s.arg(huge)));
            // BookID 999 matches no book in the source, so this row is not imported.
            QVERIFY(source.Exec(u"INSERT INTO BookDetails VALUES (999, '9780306406157', NULL, NULL, NULL, NULL, NULL, "
                                "NULL, NULL)"_s));
        }
        // On the library side, the same author and title as the source's first book.
        const int author = DBOperations::AddAuthor({u"Толстой"_s, u"Лев"_s, u"Николаевич"_s});
        const int war = DBOperations::AddBook({u"Война и мир"_s, QString(), QString(), author});
        // The library's own details hold only an ISBN; after the import that ISBN stays and the
        // missing values are filled from the source.
        BookDetailsRec own;
        own.Isbn = u"9785441080163"_s;
        BookDetails::Save(FDb->DB(), war, own);
        FDb->DB().Commit();

        Import(SourcePath());
        // The library's ISBN, followed by the source's series, number, pages, year and publisher.
        QCOMPARE(Details(u"Война и мир"_s), u"9785441080163|Эпопея|1.0|1300|1869|Русский вестник"_s);
        QCOMPARE(Details(u"Илиада"_s), u"-|Гомер|2.5|-|-|Наука"_s);
        QCOMPARE(Details(u"Огромная серия"_s), u"-|-|-|320|-|-"_s);
        // Three rows: the war epic, the Iliad and the huge series. Neither the book without
        // details nor row 999 adds one.
        QCOMPARE(FDb->CommittedCount(u"BookDetails"_s), 3);
    }

    void sourceWithoutDetailsImportsItsBooks() {
        {
            // A source with one book and no BookDetails table.
            TSourceFile source(SourcePath());
            source.Book(QStringLiteral("Илиада"));
        }
        Import(SourcePath());
        QCOMPARE(FDb->CommittedCount(u"Books"_s), 1);
        QCOMPARE(FDb->CommittedCount(u"BookDetails"_s), 0);
    }

    // A view under the table's name would run the file's own SQL: it is not read.
    void detailsViewIsNotRead() {
        {
            TSourceFile source(SourcePath());
            source.Book(QStringLiteral("Илиада"));
            // If this view were read, every book would gain an ISBN. Zero details rows next to one
            // imported book show it was skipped.
            QVERIFY(source.Exec(u"CREATE VIEW BookDetails AS SELECT ROWID AS BookID, '9780306406157' AS ISBN, "
                                "NULL AS Series, NULL AS SeriesNo, NULL AS Pages, NULL AS Year, NULL AS Publisher, "
                                "NULL AS Format, NULL AS Shelf FROM Books"_s));
        }
        Import(SourcePath());
        QCOMPARE(FDb->CommittedCount(u"Books"_s), 1);
        QCOMPARE(FDb->CommittedCount(u"BookDetails"_s), 0);
    }

    void importIntoItselfKeepsTheDetails() {
        // A book with no author (-1) whose only detail is its page count.
        const int book = DBOperations::AddBook({u"Илиада"_s, QString(), QString(), -1});
        BookDetailsRec own;
        own.Pages = 700;
        BookDetails::Save(FDb->DB(), book, own);
        FDb->DB().Commit();
        // The source is the open database's own file.
        Import(FDb->Path());
        // The whole record read back equals what was saved, so the import changed none of it.
        QCOMPARE(BookDetails::Load(FDb->DB(), book), own);
    }
};

TOMELOG_REGISTER_TEST(TestImportBookDetails)
#include "TestImportBookDetails.moc"
