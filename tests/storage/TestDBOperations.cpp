/*
 * Tests the DBOperations functions on a fresh temporary database per test, in two ways.
 * statementTexts installs an SQLite trace on the connection and checks the exact SQL text an
 * operation sends: quoting, doubled apostrophes and NULL for empty fields. The other tests check
 * what ends up stored, what the lookups return, which failures throw EDatabaseError and whether a
 * transaction is left open. Book and Stage are shortcuts for adding a book and for filling the
 * Lists_move staging table with raw VALUES text.
 */
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/DBOperations.h"
#include "storage/TomeError.h"

#include <QTest>
#include <functional>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

using namespace DBOperations;

namespace {
// Records the text of every statement SQLite runs, to check what the operations send.
int RecordStatement(unsigned, void* context, void* stmt, void*) {
    // The context is the QStringList handed to sqlite3_trace_v2 in statementTexts; sqlite3_sql
    // gives the statement text as prepared, and SQLite ignores the return value for this event.
    auto* log = static_cast<QStringList*>(context);
    log->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))));
    return 0;
}
} // namespace

using Operation = std::function<void()>;
// Needed so a std::function can be stored in a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(Operation)

class TestDBOperations : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;

    QVariant Scalar(const QString& sql) { return FDb->Scalar(sql); }

    // An authorId of -1 stands for no author; booksWithoutAuthorAndRating shows it is stored as
    // NULL.
    int Book(const QString& title, int authorId = -1) {
        BookRec b;
        b.Title = title;
        b.AuthorID = authorId;
        return AddBook(b);
    }

    // The values are pasted into the statement as they are, so callers quote the texts and write
    // NULL themselves.
    void Stage(const QString& values) {
        FDb->DB().ExecuteDirect(
            QStringLiteral("INSERT INTO Lists_move (Title, LName, FName, PName, Rating, Comment) VALUES ") + values);
    }

private slots:
    void init() { FDb = std::make_unique<TTempDatabase>(true); }
    void cleanup() { FDb.reset(); }

    void statementTexts_data() {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("AddAuthor") << Operation([] {
            // The expected text shows the empty first name written as NULL and the apostrophe
            // doubled inside the quoted literal.
            AddAuthor({u"O'Hara"_s, u""_s, u"Д"_s});
        }) << "INSERT INTO Authors (LName, FName, PName) VALUES('O''Hara',NULL,'Д');";
        QTest::newRow("AddBook") << Operation([] {
            // BookRec fields are Title, Comment, Rating and AuthorID in that order; AuthorID -1
            // and the empty comment both become NULL, and the rating goes in as quoted text.
            AddBook({u"T"_s, u""_s, u"5"_s, -1});
        }) << "INSERT INTO Books(Title, AuthorID, Rating, Comment) VALUES ('T',NULL,'5',NULL);";
        QTest::newRow("UpdateAuthor") << Operation([] {
            UpdateAuthor(7, {u"L"_s, u"F"_s, u""_s});
        }) << "UPDATE Authors SET LName='L',FName='F',PName=NULL WHERE ROWID=7";
        QTest::newRow("UpdateBook") << Operation([] {
            UpdateBook(3, {u"T"_s, u"c"_s, u""_s, 2});
        }) << "UPDATE Books SET Title='T', AuthorID=2, rating=NULL, Comment='c' WHERE ROWID=3";
        QTest::newRow("UnlinkAuthor") << Operation([] { UnlinkAuthor(4); })
                                      << "UPDATE Books SET AuthorID=NULL WHERE AuthorID = 4";
        QTest::newRow("FindAuthor") << Operation([] {
            FindAuthor({u"L"_s, u""_s, u"P"_s});
        }) << "SELECT ROWID FROM Authors WHERE LName = 'L' AND FName IS NULL AND PName = 'P';";
        QTest::newRow("FindBook") << Operation([] {
            // Only Title and AuthorID take part in the lookup; comment and rating are left out of
            // the WHERE clause.
            FindBook({u"T"_s, u""_s, u""_s, 9});
        }) << "SELECT ROWID FROM Books WHERE Title = 'T' AND AuthorID = 9";
        // Date arguments are spliced in unquoted, so the text NULL becomes SQL NULL;
        // textIdsMustBeNumbers shows an expression such as julianday('now') being refused.
        QTest::newRow("AddJournalEntry") << Operation([] { AddJournalEntry(1, u"2460310.5"_s, u"NULL"_s); })
                                         << "INSERT INTO ReadList VALUES (1,2460310.5,NULL);";
        QTest::newRow("UpdateJournalEntry")
            << Operation([] { UpdateJournalEntry(5, 1, u"NULL"_s, u"2460310.5"_s); })
            << "UPDATE ReadList SET BookID=1, StartDate=NULL, EndDate=2460310.5 WHERE ROWID = 5";
        QTest::newRow("UpdatePlan") << Operation([] { UpdatePlan(2, 1, u"w"_s); })
                                    << "UPDATE WishList SET BookID = 1, WLName = 'w' WHERE ROWID = 2";
        QTest::newRow("DeleteRow") << Operation([] { DeleteRow(u"ReadList"_s, 8, false); })
                                   << "DELETE FROM ReadList WHERE ROWID = 8";
        QTest::newRow("AddAuthors") << Operation([] {
            AddAuthors({{u"A"_s, u""_s, u""_s}, {u"B"_s, u"b"_s, u"c"_s}});
        }) << "INSERT INTO Authors (LName, FName, PName) VALUES ('A',NULL,NULL),('B','b','c')";
    }

    void statementTexts() {
        QFETCH(Operation, operation);
        QFETCH(QString, expected);
        QStringList log;
        // The trace is installed just around the operation and removed afterwards, so the log
        // holds only its statements and no callback keeps pointing at the local list.
        sqlite3_trace_v2(FDb->DB().Handle(), SQLITE_TRACE_STMT, RecordStatement, &log);
        try {
            operation();
        } catch (const EDatabaseError&) {
            // Some rows refer to ids that do not exist; only the text matters here.
        }
        sqlite3_trace_v2(FDb->DB().Handle(), 0, nullptr, nullptr);
        // Uses contains rather than equality, since an operation may run more than one statement;
        // the whole log is printed on failure.
        QVERIFY2(log.contains(expected), qPrintable(log.join(u'\n')));
    }

    void authorsWithMissingPartsAreStoredAsNullAndFound() {
        const int id = AddAuthor({u"Толстой"_s, u""_s, u""_s});
        QVERIFY(Scalar(QStringLiteral("SELECT FName FROM Authors")).isNull());
        // Empty first and patronymic names match the stored NULLs; a different first name or a
        // lower-case surname gives -1, so the comparison is exact, including case for Cyrillic.
        QCOMPARE(FindAuthor({u"Толстой"_s, u""_s, u""_s}), id);
        QCOMPARE(FindAuthor({u"Толстой"_s, u"Лев"_s, u""_s}), -1);
        QCOMPARE(FindAuthor({u"толстой"_s, u""_s, u""_s}), -1);
    }

    void booksWithoutAuthorAndRating() {
        const int author = AddAuthor({u"A"_s, u""_s, u""_s});
        const int orphan = AddBook({u"Книга"_s, u""_s, u""_s, -1});
        const int rated = AddBook({u"Книга"_s, u""_s, u"5"_s, author});
        QVERIFY(Scalar(QStringLiteral("SELECT AuthorID FROM Books WHERE ROWID = %1").arg(orphan)).isNull());
        QVERIFY(Scalar(QStringLiteral("SELECT Rating FROM Books WHERE ROWID = %1").arg(orphan)).isNull());
        // The rating is stored as text, so typeof gives text and the concatenation reads text5.
        QCOMPARE(Scalar(QStringLiteral("SELECT typeof(Rating)||Rating FROM Books WHERE ROWID = %1").arg(rated)),
                 QVariant(QStringLiteral("text5")));
        QCOMPARE(FindBook({u"Книга"_s, u""_s, u""_s, -1}), orphan);
        QCOMPARE(FindBook({u"Книга"_s, u""_s, u""_s, author}), rated);
        // The right title with an author id that matches no row is not found.
        QCOMPARE(FindBook({u"Книга"_s, u""_s, u""_s, author + 100}), -1);
    }

    void awkwardTextsRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("single quote") << "Д'Артаньян";
        QTest::newRow("double quote") << "Книга \"в кавычках\"";
        QTest::newRow("column name") << "Comment";
        QTest::newRow("title") << "Title";
        // Each of these must come back unchanged; the single row in Books at the end shows the sql
        // case ran no second statement.
        QTest::newRow("sql") << "x'); DROP TABLE Books; --";
    }

    void awkwardTextsRoundTrip() {
        QFETCH(QString, text);
        // The text is used as both surname and first name, and as the book's title and comment, so
        // each of those columns is checked.
        const int author = AddAuthor({text, text, u""_s});
        const int book = AddBook({text, text, u""_s, author});
        QCOMPARE(FindAuthor({text, text, u""_s}), author);
        QCOMPARE(FindBook({text, u""_s, u""_s, author}), book);
        BookRec b;
        AuthorRec a;
        LoadBook(book, b, a);
        QCOMPARE(b.Title, text);
        QCOMPARE(b.Comment, text);
        QCOMPARE(a.LName, text);
        QCOMPARE(a.FName, text);
        QCOMPARE(a.PName, QString());
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 1);
    }

    void loadBookOfMissingIdGivesEmptyTexts() {
        BookRec b{u"x"_s, u"y"_s, u"z"_s, 5};
        AuthorRec a{u"l"_s, u"f"_s, u"p"_s};
        // An id with no row clears every text field of both records but leaves AuthorID at its
        // earlier value, 5.
        LoadBook(42, b, a);
        QCOMPARE(b.Title + b.Comment + b.Rating + a.LName + a.FName + a.PName, QString());
        QCOMPARE(b.AuthorID, 5);
    }

    void updateAuthorWithEmptySurnameIsRefused() {
        const int id = AddAuthor({u"A"_s, u"B"_s, u""_s});
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, UpdateAuthor(id, {u""_s, u"B"_s, u""_s}));
        QCOMPARE(Scalar(QStringLiteral("SELECT LName FROM Authors")).toString(), QStringLiteral("A"));
    }

    void authorNames() {
        // No authors gives an empty list; otherwise the first entry is (все), then each author as
        // surname, first name and patronymic joined by spaces: Гомер has nothing after it, while
        // Мольер keeps two spaces for the empty first name before Ж.
        QCOMPARE(GetAuthorNames(), QStringList());
        AddAuthor({u"Пушкин"_s, u"Александр"_s, u"Сергеевич"_s});
        AddAuthor({u"Гомер"_s, u""_s, u""_s});
        AddAuthor({u"Мольер"_s, u""_s, u"Ж"_s});
        QCOMPARE(GetAuthorNames(),
                 QStringList({u"(все)"_s, u"Пушкин Александр Сергеевич"_s, u"Гомер"_s, u"Мольер  Ж"_s}));
    }

    void wishListNames() {
        // With no plans the list is just default; after three plans in two lists each name appears
        // once.
        QCOMPARE(GetWishListNames(), QStringList({u"default"_s}));
        const int a = Book(u"a"_s), b = Book(u"b"_s);
        AddPlan(a, u"Лето"_s);
        AddPlan(b, u"Лето"_s);
        AddPlan(b, u"Осень"_s);
        QCOMPARE(GetWishListNames(), QStringList({u"Лето"_s, u"Осень"_s}));
    }

    void longWishListNameIsCutOnCharacterBoundary() {
        const int id = Book(u"a"_s);
        // 200 copies of a two-byte character come back as 127 of them, 254 bytes, so the stored
        // name is shortened without splitting a character.
        AddPlan(id, QString(200, QChar(0x0416))); // 400 bytes of UTF-8
        const QString stored = Scalar(QStringLiteral("SELECT WLName FROM WishList")).toString();
        QCOMPARE(stored, QString(127, QChar(0x0416)));
    }

    void renameAndDeleteWishLists() {
        const int a = Book(u"a"_s), b = Book(u"b"_s);
        AddPlan(a, u"x"_s);
        AddPlan(b, u"x"_s);
        AddPlan(a, u"y"_s);
        // Renaming x onto the existing name y is refused, while renaming y to the unused z
        // succeeds.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, RenameWishList(u"x"_s, u"y"_s));
        RenameWishList(u"y"_s, u"z"_s);
        QCOMPARE(GetWishListNames(), QStringList({u"x"_s, u"z"_s}));
        DeleteWishList(u"x"_s);
        QCOMPARE(GetWishListNames(), QStringList({u"z"_s}));
        // Committed, with no transaction left open.
        QVERIFY(!FDb->DB().InTransaction());
    }

    void movePlanToJournal() {
        const int book = Book(u"a"_s);
        const int plan = AddPlan(book, u"x"_s);
        // Ids and dates are passed as text; the plan row is removed and the start date is stored
        // as the number 2460310.5.
        MovePlanToJournal(QString::number(plan), QString::number(book), u"2460310.5"_s, u"NULL"_s, true);
        QCOMPARE(FDb->Count(QStringLiteral("WishList")), 0);
        QCOMPARE(Scalar(QStringLiteral("SELECT StartDate FROM ReadList")).toDouble(), 2460310.5);
    }

    void movePlanToJournalIsAllOrNothing() {
        const int book = Book(u"a"_s);
        const int plan = AddPlan(book, u"x"_s);
        // A temporary trigger on this connection aborts the WishList delete, so the move fails;
        // ReadList staying empty and WishList keeping its row show nothing of the move was kept.
        FDb->DB().ExecuteDirect(QStringLiteral(
            "CREATE TEMP TRIGGER keep BEFORE DELETE ON WishList BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, MovePlanToJournal(QString::number(plan), QString::number(book),
                                                                   u"NULL"_s, u"NULL"_s, false));
        QCOMPARE(FDb->Count(QStringLiteral("ReadList")), 0);
        QCOMPARE(FDb->Count(QStringLiteral("WishList")), 1);
    }

    void textIdsMustBeNumbers() {
        // Each call passes text where a number or name is expected, an id with an OR, a date as an
        // expression, a table name followed by another statement, and each is refused with
        // EDatabaseError.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, MovePlanToJournal(u"1 OR 1=1"_s, u"1"_s, u"NULL"_s, u"NULL"_s, false));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, AddJournalEntry(1, u"julianday('now')"_s, u"NULL"_s));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, DeleteRow(u"Books; DROP TABLE Authors"_s, 1, false));
    }

    void deleteRowCascadesAndUnlinkKeepsBooks() {
        const int kept = AddAuthor({u"Kept"_s, u""_s, u""_s});
        const int gone = AddAuthor({u"Gone"_s, u""_s, u""_s});
        const int keptBook = Book(u"k"_s, kept);
        const int goneBook = Book(u"g"_s, gone);
        AddJournalEntry(goneBook, u"NULL"_s, u"NULL"_s);
        AddPlan(goneBook, u"x"_s);
        AddJournalEntry(keptBook, u"NULL"_s, u"NULL"_s);
        // Deleting the author Gone takes its book with it, along with that book's journal entry
        // and plan, and leaves Kept's book and entry.
        DeleteRow(u"Authors"_s, gone, false);
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 1);
        QCOMPARE(FDb->Count(QStringLiteral("ReadList")), 1);
        QCOMPARE(FDb->Count(QStringLiteral("WishList")), 0);
        // After unlinking, Kept's book has no author, so deleting Kept leaves the book with a NULL
        // AuthorID.
        UnlinkAuthor(kept);
        DeleteRow(u"Authors"_s, kept, true);
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 1);
        QVERIFY(Scalar(QStringLiteral("SELECT AuthorID FROM Books")).isNull());
        QVERIFY(!FDb->DB().InTransaction());
    }

    void movingStagedBooksAddsOnlyWhatTheLibraryLacks() {
        const int known = AddAuthor({u"Толстой"_s, u"Лев"_s, u""_s});
        Book(u"Война и мир"_s, known);
        Book(u"Сказки"_s);
        Stage(QStringLiteral("('Война и мир','Толстой','Лев',NULL,'5',NULL),"
                             "('Анна Каренина','Толстой','Лев',NULL,NULL,'c'),"
                             "('Сказки',NULL,NULL,NULL,NULL,NULL),"
                             "('Новое',NULL,NULL,NULL,NULL,NULL),"
                             "('Гамлет','Шекспир',NULL,NULL,'4',NULL),"
                             "('Сонеты','Шекспир',NULL,NULL,NULL,NULL)"));
        // Of the staged authors only Шекспир is new, staged twice but added once; Толстой Лев
        // already exists and NULL surnames add none, giving 2.
        MoveNewAuthors();
        QCOMPARE(FDb->Count(QStringLiteral("Authors")), 2);
        QCOMPARE(FindAuthor({u"Шекспир"_s, u""_s, u""_s}) > 0, true);
        // Six staged rows, of which Война и мир by Толстой and Сказки without author are already
        // there, add four books to the two stored, giving 6.
        MoveNewBooks();
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 6);
        const int shakespeare = FindAuthor({u"Шекспир"_s, u""_s, u""_s});
        QVERIFY(FindBook({u"Гамлет"_s, u""_s, u""_s, shakespeare}) > 0);
        QVERIFY(FindBook({u"Новое"_s, u""_s, u""_s, -1}) > 0);
        QCOMPARE(Scalar(QStringLiteral("SELECT Comment FROM Books WHERE Title = 'Анна Каренина'")).toString(),
                 QStringLiteral("c"));
        // Running again finds nothing new.
        MoveNewAuthors();
        MoveNewBooks();
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 6);
    }

    void moveToWishListPlansUnplannedBooksAndCommits() {
        const int author = AddAuthor({u"A"_s, u""_s, u""_s});
        const int planned = Book(u"planned"_s, author);
        Book(u"fresh"_s, author);
        AddPlan(planned, u"old"_s);
        // planned already has a plan and unknown is not in Books, so only fresh goes into the new
        // list.
        Stage(QStringLiteral("('planned','A',NULL,NULL,NULL,NULL),('fresh','A',NULL,NULL,NULL,NULL),"
                             "('unknown','Z',NULL,NULL,NULL,NULL)"));
        // The data set is opened beforehand to see whether MoveToWishList ends with a full commit.
        TDataSet open(FDb->DB());
        open.SetSQL(QStringLiteral("SELECT * FROM Books"));
        open.Open();
        MoveToWishList(u"Новый"_s);
        QCOMPARE(Scalar(QStringLiteral("SELECT group_concat(Title) FROM WishList JOIN Books ON BookID = Books.ROWID "
                                       "WHERE WLName = 'Новый'"))
                     .toString(),
                 QStringLiteral("fresh"));
        QVERIFY(!open.Active()); // a full commit closed it
    }

    void moveToWishListWithNothingNewWritesNothing() {
        const int book = Book(u"b"_s);
        AddPlan(book, u"x"_s);
        // Commits the setup so the only open transaction afterwards is the one Stage begins.
        FDb->DB().CommitRetaining();
        Stage(QStringLiteral("('b',NULL,NULL,NULL,NULL,NULL)"));
        TDataSet open(FDb->DB());
        open.SetSQL(QStringLiteral("SELECT * FROM Books"));
        open.Open();
        MoveToWishList(u"y"_s);
        // With nothing to plan no commit happens: the data set stays open, Stage's transaction is
        // still open and no plan is added.
        QVERIFY(open.Active());
        QVERIFY(FDb->DB().InTransaction());
        QCOMPARE(FDb->Count(QStringLiteral("WishList")), 1);
    }
};

TOMELOG_REGISTER_TEST(TestDBOperations)
#include "TestDBOperations.moc"
