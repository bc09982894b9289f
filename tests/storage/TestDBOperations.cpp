#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/DBOperations.h"
#include "storage/TomeError.h"

#include <QTest>
#include <functional>
#include <sqlite3.h>

using namespace DBOperations;

namespace {
// Records the text of every statement SQLite runs, to check what the operations send.
int RecordStatement(unsigned, void* context, void* stmt, void*) {
    auto* log = static_cast<QStringList*>(context);
    log->append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))));
    return 0;
}
} // namespace

using Operation = std::function<void()>;
Q_DECLARE_METATYPE(Operation)

class TestDBOperations : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;

    QVariant Scalar(const QString& sql) { return FDb->Scalar(sql); }

    int Book(const QString& title, int authorId = -1) {
        BookRec b;
        b.Title = title;
        b.AuthorID = authorId;
        return AddBook(b);
    }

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
            AddAuthor({"O'Hara", "", "Д"});
        }) << "INSERT INTO Authors (LName, FName, PName) VALUES('O''Hara',NULL,'Д');";
        QTest::newRow("AddBook") << Operation([] {
            AddBook({"T", "", "5", -1});
        }) << "INSERT INTO Books(Title, AuthorID, Rating, Comment) VALUES ('T',NULL,'5',NULL);";
        QTest::newRow("UpdateAuthor") << Operation([] {
            UpdateAuthor(7, {"L", "F", ""});
        }) << "UPDATE Authors SET LName='L',FName='F',PName=NULL WHERE ROWID=7";
        QTest::newRow("UpdateBook") << Operation([] {
            UpdateBook(3, {"T", "c", "", 2});
        }) << "UPDATE Books SET Title='T', AuthorID=2, rating=NULL, Comment='c' WHERE ROWID=3";
        QTest::newRow("UnlinkAuthor") << Operation([] { UnlinkAuthor(4); })
                                      << "UPDATE Books SET AuthorID=NULL WHERE AuthorID = 4";
        QTest::newRow("FindAuthor") << Operation([] {
            FindAuthor({"L", "", "P"});
        }) << "SELECT ROWID FROM Authors WHERE LName = 'L' AND FName IS NULL AND PName = 'P';";
        QTest::newRow("FindBook") << Operation([] {
            FindBook({"T", "", "", 9});
        }) << "SELECT ROWID FROM Books WHERE Title = 'T' AND AuthorID = 9";
        QTest::newRow("AddJournalEntry") << Operation([] { AddJournalEntry(1, "2460310.5", "NULL"); })
                                         << "INSERT INTO ReadList VALUES (1,2460310.5,NULL);";
        QTest::newRow("UpdateJournalEntry")
            << Operation([] { UpdateJournalEntry(5, 1, "NULL", "2460310.5"); })
            << "UPDATE ReadList SET BookID=1, StartDate=NULL, EndDate=2460310.5 WHERE ROWID = 5";
        QTest::newRow("UpdatePlan") << Operation([] { UpdatePlan(2, 1, "w"); })
                                    << "UPDATE WishList SET BookID = 1, WLName = 'w' WHERE ROWID = 2";
        QTest::newRow("DeleteRow") << Operation([] { DeleteRow("ReadList", 8, false); })
                                   << "DELETE FROM ReadList WHERE ROWID = 8";
        QTest::newRow("AddAuthors") << Operation([] {
            AddAuthors({{"A", "", ""}, {"B", "b", "c"}});
        }) << "INSERT INTO Authors (LName, FName, PName) VALUES ('A',NULL,NULL),('B','b','c')";
    }

    void statementTexts() {
        QFETCH(Operation, operation);
        QFETCH(QString, expected);
        QStringList log;
        sqlite3_trace_v2(FDb->DB().Handle(), SQLITE_TRACE_STMT, RecordStatement, &log);
        try {
            operation();
        } catch (const EDatabaseError&) {
            // Some rows refer to ids that do not exist; only the text matters here.
        }
        sqlite3_trace_v2(FDb->DB().Handle(), 0, nullptr, nullptr);
        QVERIFY2(log.contains(expected), qPrintable(log.join('\n')));
    }

    void authorsWithMissingPartsAreStoredAsNullAndFound() {
        const int id = AddAuthor({"Толстой", "", ""});
        QVERIFY(Scalar(QStringLiteral("SELECT FName FROM Authors")).isNull());
        QCOMPARE(FindAuthor({"Толстой", "", ""}), id);
        QCOMPARE(FindAuthor({"Толстой", "Лев", ""}), -1);
        QCOMPARE(FindAuthor({"толстой", "", ""}), -1);
    }

    void booksWithoutAuthorAndRating() {
        const int author = AddAuthor({"A", "", ""});
        const int orphan = AddBook({"Книга", "", "", -1});
        const int rated = AddBook({"Книга", "", "5", author});
        QVERIFY(Scalar(QStringLiteral("SELECT AuthorID FROM Books WHERE ROWID = %1").arg(orphan)).isNull());
        QVERIFY(Scalar(QStringLiteral("SELECT Rating FROM Books WHERE ROWID = %1").arg(orphan)).isNull());
        QCOMPARE(Scalar(QStringLiteral("SELECT typeof(Rating)||Rating FROM Books WHERE ROWID = %1").arg(rated)),
                 QVariant(QStringLiteral("text5")));
        QCOMPARE(FindBook({"Книга", "", "", -1}), orphan);
        QCOMPARE(FindBook({"Книга", "", "", author}), rated);
        QCOMPARE(FindBook({"Книга", "", "", author + 100}), -1);
    }

    void awkwardTextsRoundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("single quote") << "Д'Артаньян";
        QTest::newRow("double quote") << "Книга \"в кавычках\"";
        QTest::newRow("column name") << "Comment";
        QTest::newRow("title") << "Title";
        QTest::newRow("sql") << "x'); DROP TABLE Books; --";
    }

    void awkwardTextsRoundTrip() {
        QFETCH(QString, text);
        const int author = AddAuthor({text, text, ""});
        const int book = AddBook({text, text, "", author});
        QCOMPARE(FindAuthor({text, text, ""}), author);
        QCOMPARE(FindBook({text, "", "", author}), book);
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
        BookRec b{"x", "y", "z", 5};
        AuthorRec a{"l", "f", "p"};
        LoadBook(42, b, a);
        QCOMPARE(b.Title + b.Comment + b.Rating + a.LName + a.FName + a.PName, QString());
        QCOMPARE(b.AuthorID, 5);
    }

    void updateAuthorWithEmptySurnameIsRefused() {
        const int id = AddAuthor({"A", "B", ""});
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, UpdateAuthor(id, {"", "B", ""}));
        QCOMPARE(Scalar(QStringLiteral("SELECT LName FROM Authors")).toString(), QStringLiteral("A"));
    }

    void authorNames() {
        QCOMPARE(GetAuthorNames(), QStringList());
        AddAuthor({"Пушкин", "Александр", "Сергеевич"});
        AddAuthor({"Гомер", "", ""});
        AddAuthor({"Мольер", "", "Ж"});
        QCOMPARE(GetAuthorNames(), QStringList({"(все)", "Пушкин Александр Сергеевич", "Гомер", "Мольер  Ж"}));
    }

    void wishListNames() {
        QCOMPARE(GetWishListNames(), QStringList({"default"}));
        const int a = Book("a"), b = Book("b");
        AddPlan(a, "Лето");
        AddPlan(b, "Лето");
        AddPlan(b, "Осень");
        QCOMPARE(GetWishListNames(), QStringList({"Лето", "Осень"}));
    }

    void longWishListNameIsCutOnCharacterBoundary() {
        const int id = Book("a");
        AddPlan(id, QString(200, QChar(0x0416))); // 400 bytes of UTF-8
        const QString stored = Scalar(QStringLiteral("SELECT WLName FROM WishList")).toString();
        QCOMPARE(stored, QString(127, QChar(0x0416)));
    }

    void renameAndDeleteWishLists() {
        const int a = Book("a"), b = Book("b");
        AddPlan(a, "x");
        AddPlan(b, "x");
        AddPlan(a, "y");
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, RenameWishList("x", "y"));
        RenameWishList("y", "z");
        QCOMPARE(GetWishListNames(), QStringList({"x", "z"}));
        DeleteWishList("x");
        QCOMPARE(GetWishListNames(), QStringList({"z"}));
        // Committed, with no transaction left open.
        QVERIFY(!FDb->DB().InTransaction());
    }

    void movePlanToJournal() {
        const int book = Book("a");
        const int plan = AddPlan(book, "x");
        MovePlanToJournal(QString::number(plan), QString::number(book), "2460310.5", "NULL", true);
        QCOMPARE(FDb->Count(QStringLiteral("WishList")), 0);
        QCOMPARE(Scalar(QStringLiteral("SELECT StartDate FROM ReadList")).toDouble(), 2460310.5);
    }

    void movePlanToJournalIsAllOrNothing() {
        const int book = Book("a");
        const int plan = AddPlan(book, "x");
        FDb->DB().ExecuteDirect(QStringLiteral(
            "CREATE TEMP TRIGGER keep BEFORE DELETE ON WishList BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(
            EDatabaseError, MovePlanToJournal(QString::number(plan), QString::number(book), "NULL", "NULL", false));
        QCOMPARE(FDb->Count(QStringLiteral("ReadList")), 0);
        QCOMPARE(FDb->Count(QStringLiteral("WishList")), 1);
    }

    void textIdsMustBeNumbers() {
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, MovePlanToJournal("1 OR 1=1", "1", "NULL", "NULL", false));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, AddJournalEntry(1, "julianday('now')", "NULL"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, DeleteRow("Books; DROP TABLE Authors", 1, false));
    }

    void deleteRowCascadesAndUnlinkKeepsBooks() {
        const int kept = AddAuthor({"Kept", "", ""});
        const int gone = AddAuthor({"Gone", "", ""});
        const int keptBook = Book("k", kept);
        const int goneBook = Book("g", gone);
        AddJournalEntry(goneBook, "NULL", "NULL");
        AddPlan(goneBook, "x");
        AddJournalEntry(keptBook, "NULL", "NULL");
        DeleteRow("Authors", gone, false);
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 1);
        QCOMPARE(FDb->Count(QStringLiteral("ReadList")), 1);
        QCOMPARE(FDb->Count(QStringLiteral("WishList")), 0);
        UnlinkAuthor(kept);
        DeleteRow("Authors", kept, true);
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 1);
        QVERIFY(Scalar(QStringLiteral("SELECT AuthorID FROM Books")).isNull());
        QVERIFY(!FDb->DB().InTransaction());
    }

    void movingStagedBooksAddsOnlyWhatTheLibraryLacks() {
        const int known = AddAuthor({"Толстой", "Лев", ""});
        Book("Война и мир", known);
        Book("Сказки");
        Stage(QStringLiteral("('Война и мир','Толстой','Лев',NULL,'5',NULL),"
                             "('Анна Каренина','Толстой','Лев',NULL,NULL,'c'),"
                             "('Сказки',NULL,NULL,NULL,NULL,NULL),"
                             "('Новое',NULL,NULL,NULL,NULL,NULL),"
                             "('Гамлет','Шекспир',NULL,NULL,'4',NULL),"
                             "('Сонеты','Шекспир',NULL,NULL,NULL,NULL)"));
        MoveNewAuthors();
        QCOMPARE(FDb->Count(QStringLiteral("Authors")), 2);
        QCOMPARE(FindAuthor({"Шекспир", "", ""}) > 0, true);
        MoveNewBooks();
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 6);
        const int shakespeare = FindAuthor({"Шекспир", "", ""});
        QVERIFY(FindBook({"Гамлет", "", "", shakespeare}) > 0);
        QVERIFY(FindBook({"Новое", "", "", -1}) > 0);
        QCOMPARE(Scalar(QStringLiteral("SELECT Comment FROM Books WHERE Title = 'Анна Каренина'")).toString(),
                 QStringLiteral("c"));
        // Running again finds nothing new.
        MoveNewAuthors();
        MoveNewBooks();
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 6);
    }

    void moveToWishListPlansUnplannedBooksAndCommits() {
        const int author = AddAuthor({"A", "", ""});
        const int planned = Book("planned", author);
        Book("fresh", author);
        AddPlan(planned, "old");
        Stage(QStringLiteral("('planned','A',NULL,NULL,NULL,NULL),('fresh','A',NULL,NULL,NULL,NULL),"
                             "('unknown','Z',NULL,NULL,NULL,NULL)"));
        TDataSet open(FDb->DB());
        open.SetSQL(QStringLiteral("SELECT * FROM Books"));
        open.Open();
        MoveToWishList("Новый");
        QCOMPARE(Scalar(QStringLiteral("SELECT group_concat(Title) FROM WishList JOIN Books ON BookID = Books.ROWID "
                                       "WHERE WLName = 'Новый'"))
                     .toString(),
                 QStringLiteral("fresh"));
        QVERIFY(!open.Active()); // a full commit closed it
    }

    void moveToWishListWithNothingNewWritesNothing() {
        const int book = Book("b");
        AddPlan(book, "x");
        FDb->DB().CommitRetaining();
        Stage(QStringLiteral("('b',NULL,NULL,NULL,NULL,NULL)"));
        TDataSet open(FDb->DB());
        open.SetSQL(QStringLiteral("SELECT * FROM Books"));
        open.Open();
        MoveToWishList("y");
        QVERIFY(open.Active());
        QVERIFY(FDb->DB().InTransaction());
        QCOMPARE(FDb->Count(QStringLiteral("WishList")), 1);
    }
};

TOMELOG_REGISTER_TEST(TestDBOperations)
#include "TestDBOperations.moc"
