/*
 * Checks TTrackerStaging, which takes the book records of an imported reading-tracker file,
 * previews with Counts what Merge would add, and then writes new books, authors, journal readings
 * and plans into the library. Each test gets its own empty temporary database from init, dropped
 * again in cleanup. Books the library already holds are matched rather than added again, keep
 * their own values and only gain what they lack, and readings and plans already present are
 * skipped. DropLines removes staged rows by their line numbers before the merge.
 */
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/BookDetails.h"
#include "storage/DBOperations.h"
#include "storage/TrackerStaging.h"

#include <QTest>

namespace {

// Line is the record's line number in the file, the key that DropLines takes; every other field
// stays at its default.
TrackerBookRec Book(int line, const QString& title, const QString& surname, const QString& given) {
    TrackerBookRec book;
    book.Line = line;
    book.Title = title;
    book.LName = surname;
    book.FName = given;
    return book;
}

// Three lines: a book read twice (once on known dates, once undated), a book being read, a book planned.
QList<TrackerBookRec> Sample() {
    // Counts on this sample: 3 rows, 3 books, 3 readings (two for Дюна, one for Оно) and 1 plan,
    // for Emma only.
    TrackerBookRec dune = Book(2, QStringLiteral("Дюна"), QStringLiteral("Херберт"), QStringLiteral("Фрэнк"));
    dune.Rating = QStringLiteral("5");
    dune.Comment = QStringLiteral("Пряность");
    dune.Readings << TrackerReadingRec{QDate(2023, 1, 5), QDate(2023, 1, 20)} << TrackerReadingRec{};
    // Оно has no given name, so its author is stored with FName NULL, as countsThenMerge checks.
    TrackerBookRec it = Book(3, QStringLiteral("Оно"), QStringLiteral("Кинг"), QString());
    it.Readings << TrackerReadingRec{QDate(2024, 2, 10), QDate()};
    TrackerBookRec emma = Book(4, QStringLiteral("Emma"), QStringLiteral("Austen"), QStringLiteral("Jane"));
    emma.Plans << TrackerPlanRec{QStringLiteral("to-read"), QDate(2024, 3, 1)};
    return {dune, it, emma};
}

// A day as the journal stores it, NULL for none.
QString JournalDay(const QDate& date) {
    // Julian day minus 0.5 is that day's midnight: 20 Jan 2023 has Julian day 2459965 and becomes
    // 2459964.5, while an invalid date gives the text NULL.
    return date.isValid() ? QString::number(double(date.toJulianDay()) - 0.5, 'f', 1) : QStringLiteral("NULL");
}

} // namespace

class TestTrackerStaging : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;

    // Lists every journal reading as title:start..end with '-' for a missing day, sorted by that
    // text so the result does not depend on the order Merge inserts in.
    QString Journal() {
        return FDb
            ->Scalar(
                QStringLiteral("SELECT group_concat(x, ';') FROM (SELECT b.Title || ':' || coalesce(date(r.StartDate), "
                               "'-') || '..' || coalesce(date(r.EndDate), '-') AS x FROM ReadList r JOIN Books b ON "
                               "b.ROWID = r.BookID ORDER BY 1)"))
            .toString();
    }

private slots:
    // A fresh database per test keeps the books merged by one test out of the next.
    void init() { FDb = std::make_unique<TTempDatabase>(true); }
    void cleanup() { FDb.reset(); }

    void countsThenMerge() {
        TTrackerStaging staging(FDb->DB());
        staging.Stage(Sample());
        const TTrackerStaging::TCounts counts = staging.Counts();
        QCOMPARE(counts.Rows, 3);
        QCOMPARE(counts.Books, 3);
        QCOMPARE(counts.Readings, 3);
        QCOMPARE(counts.Plans, 1);
        // Merge returns what it actually added, which here equals the preview.
        const TTrackerStaging::TCounts added = staging.Merge();
        QCOMPARE(added.Books, 3);
        QCOMPARE(added.Readings, 3);
        QCOMPARE(added.Plans, 1);
        // The undated reading of Дюна is kept as an entry of its own beside the dated one.
        QCOMPARE(Journal(), QStringLiteral("Дюна:-..-;Дюна:2023-01-05..2023-01-20;Оно:2024-02-10..-"));
        QCOMPARE(FDb->Scalar(QStringLiteral("SELECT WLName || '@' || date(AddDate) FROM WishList")).toString(),
                 QStringLiteral("to-read@2024-03-01"));
        QCOMPARE(FDb->Scalar(QStringLiteral("SELECT Rating || '/' || Comment FROM Books WHERE Title = 'Дюна'")),
                 QVariant(QStringLiteral("5/Пряность")));
        // An empty given name is stored as NULL rather than as an empty string.
        QCOMPARE(FDb->Scalar(QStringLiteral("SELECT FName FROM Authors WHERE LName = 'Кинг'")), QVariant());
    }

    // The same rows a second time add nothing, and the preview says so before.
    void secondImportAddsNothing() {
        TTrackerStaging staging(FDb->DB());
        staging.Stage(Sample());
        staging.Merge();
        // The same staging object is staged again, now against a library that already holds all
        // three books.
        staging.Stage(Sample());
        const TTrackerStaging::TCounts counts = staging.Counts();
        QCOMPARE(counts.Books, 0);
        QCOMPARE(counts.Readings, 0);
        QCOMPARE(counts.Plans, 0);
        const TTrackerStaging::TCounts added = staging.Merge();
        QCOMPARE(added.Books, 0);
        QCOMPARE(added.Readings, 0);
        QCOMPARE(added.Plans, 0);
        // Neither readings nor authors are doubled by the second merge.
        QCOMPARE(FDb->Count(QStringLiteral("ReadList")), 3);
        QCOMPARE(FDb->Count(QStringLiteral("Authors")), 3);
    }

    // A book the library has keeps its rating and gains a comment only where it had none; a reading it already has
    // is not added again, a new one is.
    void presentBookGainsOnlyWhatIsNew() {
        // The library already holds Дюна with rating 3, no comment and one undated reading.
        const int author = DBOperations::AddAuthor({QStringLiteral("Херберт"), QStringLiteral("Фрэнк"), QString()});
        const int book = DBOperations::AddBook({QStringLiteral("Дюна"), QString(), QStringLiteral("3"), author});
        DBOperations::AddJournalEntry(book, QStringLiteral("NULL"), QStringLiteral("NULL"));
        TTrackerStaging staging(FDb->DB());
        staging.Stage(Sample());
        const TTrackerStaging::TCounts counts = staging.Counts();
        // Only Оно and Emma are new books; of Дюна's two readings the undated one matches the
        // journal, leaving the dated one and Оно's.
        QCOMPARE(counts.Books, 2);
        QCOMPARE(counts.Readings, 2);
        staging.Merge();
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 3);
        // The rating stays 3 rather than the file's 5, while the empty comment is filled from the
        // file.
        QCOMPARE(FDb->Scalar(QStringLiteral("SELECT Rating || '/' || Comment FROM Books WHERE Title = 'Дюна'")),
                 QVariant(QStringLiteral("3/Пряность")));
        QCOMPARE(Journal(), QStringLiteral("Дюна:-..-;Дюна:2023-01-05..2023-01-20;Оно:2024-02-10..-"));
    }

    // Goodreads keeps only the day a book was finished, so a journal entry written to a Goodreads file and read back
    // has lost its first day: a reading without one is the entry that ended on the same day, whenever it began.
    void readingWithoutStart_data() {
        QTest::addColumn<QDate>("journalStart");
        QTest::addColumn<QDate>("journalEnd");
        QTest::addColumn<QDate>("fileStart");
        QTest::addColumn<QDate>("fileEnd");
        QTest::addColumn<int>("added");
        QTest::newRow("same end, start lost")
            << QDate(2023, 1, 5) << QDate(2023, 1, 20) << QDate() << QDate(2023, 1, 20) << 0;
        QTest::newRow("another end") << QDate(2023, 1, 5) << QDate(2023, 1, 20) << QDate() << QDate(2023, 1, 21) << 1;
        QTest::newRow("the file knows a start the journal lacks")
            << QDate() << QDate(2023, 1, 20) << QDate(2023, 1, 5) << QDate(2023, 1, 20) << 1;
        // Two undated readings match, but a dated journal entry does not match an undated reading
        // from the file.
        QTest::newRow("undated in both") << QDate() << QDate() << QDate() << QDate() << 0;
        QTest::newRow("undated in the file, dated in the journal")
            << QDate(2023, 1, 5) << QDate(2023, 1, 20) << QDate() << QDate() << 1;
    }

    void readingWithoutStart() {
        QFETCH(QDate, journalStart);
        QFETCH(QDate, journalEnd);
        QFETCH(QDate, fileStart);
        QFETCH(QDate, fileEnd);
        QFETCH(int, added);
        const int author = DBOperations::AddAuthor({QStringLiteral("Херберт"), QStringLiteral("Фрэнк"), QString()});
        const int book = DBOperations::AddBook({QStringLiteral("Дюна"), QString(), QString(), author});
        // One journal entry exists before staging, so ReadList ends up with 1 plus the added
        // count.
        DBOperations::AddJournalEntry(book, JournalDay(journalStart), JournalDay(journalEnd));
        TrackerBookRec dune = Book(2, QStringLiteral("Дюна"), QStringLiteral("Херберт"), QStringLiteral("Фрэнк"));
        dune.Readings << TrackerReadingRec{fileStart, fileEnd};
        TTrackerStaging staging(FDb->DB());
        staging.Stage({dune});
        QCOMPARE(staging.Counts().Readings, added);
        QCOMPARE(staging.Merge().Readings, added);
        QCOMPARE(FDb->Count(QStringLiteral("ReadList")), 1 + added);
    }

    // Details come with their books: a new book gets the row's, a book here keeps its own and gains what it lacks,
    // and a second import changes nothing.
    void detailsGoWithTheirBooks() {
        // The details table is made first, and the book already here gets details of its own: 500
        // pages.
        BookDetails::EnsureTable(FDb->DB());
        const int author = DBOperations::AddAuthor({QStringLiteral("Херберт"), QStringLiteral("Фрэнк"), QString()});
        const int present = DBOperations::AddBook({QStringLiteral("Дюна"), QString(), QString(), author});
        BookDetailsRec own;
        own.Pages = 500;
        BookDetails::Save(FDb->DB(), present, own);
        QList<TrackerBookRec> books = Sample();
        books[0].Details.Isbn = QStringLiteral("9780441172719");
        books[0].Details.Pages = 658;
        books[0].Details.Format = QStringLiteral("Paperback");
        books[1].Details.Year = 2019;
        books[1].Details.Publisher = QStringLiteral("АСТ");
        // Дюна keeps its 500 pages over the file's 658 but gains ISBN and format; Оно, a new book,
        // takes the row's year and publisher.
        const QString expected = QStringLiteral("Дюна:9780441172719/500/-/-/Paperback;Оно:-/-/2019/АСТ/-");
        // The second round stages the same rows on a new staging object and must leave the details
        // exactly as the first round did.
        for (int round = 0; round < 2; ++round) {
            TTrackerStaging staging(FDb->DB());
            staging.Stage(books);
            // Counts runs before Merge in each round, as in the other tests; its result is not
            // checked here.
            staging.Counts();
            staging.Merge();
            QCOMPARE(FDb->Scalar(QStringLiteral(
                                     "SELECT group_concat(x, ';') FROM (SELECT b.Title || ':' || coalesce(d.ISBN, '-') "
                                     "|| '/' || coalesce(d.Pages, '-') || '/' || coalesce(d.Year, '-') || '/' || "
                                     "coalesce(d.Publisher, '-') || '/' || coalesce(d.Format, '-') AS x FROM "
                                     "BookDetails d JOIN Books b ON b.ROWID = d.BookID ORDER BY 1)"))
                         .toString(),
                     expected);
        }
    }

    // Two lines naming one book the library lacks: one book, and one plan on a list they share.
    void oneNewBookOnTwoLines() {
        TrackerBookRec first = Book(2, QStringLiteral("Emma"), QStringLiteral("Austen"), QStringLiteral("Jane"));
        first.Plans << TrackerPlanRec{QStringLiteral("to-read"), QDate(2024, 3, 1)};
        // A copy that differs only in Line: the two lines must stage one new book and one plan.
        TrackerBookRec second = first;
        second.Line = 3;
        TTrackerStaging staging(FDb->DB());
        staging.Stage({first, second});
        const TTrackerStaging::TCounts counts = staging.Counts();
        QCOMPARE(counts.Books, 1);
        QCOMPARE(counts.Plans, 1);
        const TTrackerStaging::TCounts added = staging.Merge();
        QCOMPARE(added.Books, 1);
        QCOMPARE(added.Plans, 1);
    }

    void droppedLinesAreNotImported() {
        TTrackerStaging staging(FDb->DB());
        staging.Stage(Sample());
        staging.DropLines({2, 4});
        const TTrackerStaging::TCounts counts = staging.Counts();
        QCOMPARE(counts.Rows, 1);
        QCOMPARE(counts.Books, 1);
        QCOMPARE(counts.Readings, 1);
        QCOMPARE(counts.Plans, 0);
        staging.Merge();
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 1);
        QCOMPARE(FDb->Count(QStringLiteral("WishList")), 0);
    }
};

TOMELOG_REGISTER_TEST(TestTrackerStaging)
#include "TestTrackerStaging.moc"
