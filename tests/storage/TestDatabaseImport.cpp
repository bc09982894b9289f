/*
 * Tests TDatabaseImport, which copies authors, books, plans (WishList) and journal entries
 * (ReadList) from another database into the temporary library FDb, and counts what it added, found
 * present or skipped. Source files are built with TSourceFile, and library rows with the
 * DBOperations helpers followed by a commit. Each test then runs an import and checks both the
 * TDatabaseImportResult counters and the rows themselves. init gives every test, and every data
 * row, a fresh library and source folder, and cleanup drops both, so no rows carry over.
 */
#include "SourceFile.h"
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/DBOperations.h"
#include "storage/DatabaseImport.h"
#include "storage/ImportError.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace DBOperations;

// Importing another database of the program: what is added, what is matched, and what the result counts.
class TestDatabaseImport : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;
    // Folder for the source files of the current test; it is replaced in init and removed in
    // cleanup.
    std::unique_ptr<QTemporaryDir> FDir;

    QString SourcePath(const QString& name = QStringLiteral("source.sqlite")) const { return FDir->filePath(name); }
    QVariant Scalar(const QString& sql) { return FDb->Scalar(sql); }
    int Count(const QString& table) { return FDb->Count(table); }

    // Both options are on unless a test turns them off, and each call builds a new importer, so
    // two calls are two independent runs.
    static TDatabaseImportResult Import(const QString& path, bool plans = true, bool journal = true) {
        TDatabaseImport importer(path);
        importer.SetImportPlans(plans);
        importer.SetImportJournal(journal);
        return importer.Run();
    }

    // Two authors (one full, one surname alone), three books (one without author), two plans and three journal
    // entries, one of them without end date.
    void MakeSource(const QString& path) {
        // The TSourceFile is destroyed when MakeSource returns, before the caller starts an
        // import.
        TSourceFile source(path);
        // The ids returned here are source ids and serve only as AuthorID for the books below.
        const qint64 tolstoy = source.Author(u"Толстой"_s, u"Лев"_s, u"Николаевич"_s);
        const qint64 homer = source.Author(u"Гомер"_s);
        const qint64 war = source.Book(u"Война и мир"_s, tolstoy, u"5"_s, u"Перечитать"_s);
        const qint64 iliad = source.Book(u"Илиада"_s, homer, u"4"_s);
        const qint64 anon = source.Book(u"Слово о полку Игореве"_s);
        // The plan date is compared after import as the same double, so it must arrive unchanged.
        QVERIFY(source.Plan(war, u"Лето"_s, 2460310.75) > 0);
        // A plan with an empty name, checked after import to arrive as an empty string.
        QVERIFY(source.Plan(anon, u""_s) > 0);
        QVERIFY(source.Entry(war, 2451544.5, 2451574.5) > 0);
        QVERIFY(source.Entry(iliad, 2460000.5, QVariant()) > 0);
        // An entry with neither date, which must arrive with both dates still NULL.
        QVERIFY(source.Entry(anon, QVariant(), QVariant()) > 0);
    }

    // The title is pasted into the SQL as a literal, so callers must double any apostrophe, as
    // awkwardTexts does. When no row matches, toInt gives 0, which is why callers test for > 0.
    int BookId(const QString& title) {
        return Scalar(QStringLiteral("SELECT ROWID FROM Books WHERE Title = '%1'").arg(title)).toInt();
    }

private slots:
    void init() {
        FDb = std::make_unique<TTempDatabase>(true);
        FDir = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        FDb.reset();
        FDir.reset();
    }

    // MakeSource gives 2 authors, 3 books, 2 plans and 3 entries, and every one must be added with
    // nothing skipped.
    void intoEmptyDatabase() {
        MakeSource(SourcePath());
        const TDatabaseImportResult result = Import(SourcePath());
        QCOMPARE(result.AuthorsAdded, 2);
        QCOMPARE(result.BooksAdded, 3);
        QCOMPARE(result.BooksPresent, 0);
        QCOMPARE(result.PlansAdded, 2);
        QCOMPARE(result.JournalAdded, 3);
        QCOMPARE(result.RowsSkipped(), 0);
        // Committed as one: a second connection sees every row.
        QCOMPARE(FDb->CommittedCount(QStringLiteral("Authors")), 2);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("Books")), 3);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("WishList")), 2);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("ReadList")), 3);

        // SQLite's || yields NULL if any operand is NULL, so getting this single string proves all
        // five fields arrived with non-NULL values.
        QCOMPARE(Scalar(u"SELECT LName||'|'||FName||'|'||PName||'|'||Rating||'|'||Comment FROM Books JOIN Authors "
                        u"ON AuthorID = Authors.ROWID WHERE Title = 'Война и мир'"_s)
                     .toString(),
                 QStringLiteral("Толстой|Лев|Николаевич|5|Перечитать"));
        // An author with only a surname must arrive with NULL given name and patronymic, not with
        // empty strings.
        QCOMPARE(Scalar(u"SELECT count(*) FROM Authors WHERE LName = 'Гомер' AND FName IS NULL AND PName IS NULL"_s),
                 QVariant(1));
        QVERIFY(Scalar(u"SELECT Comment FROM Books WHERE Title = 'Илиада'"_s).isNull());
        QVERIFY(Scalar(u"SELECT AuthorID FROM Books WHERE Title = 'Слово о полку Игореве'"_s).isNull());
        // Plans and entries follow their books; dates are carried as the same numbers, absent ones stay absent.
        const int war = BookId(u"Война и мир"_s), iliad = BookId(u"Илиада"_s),
                  anon = BookId(u"Слово о полку Игореве"_s);
        QCOMPARE(Scalar(QStringLiteral("SELECT AddDate FROM WishList WHERE BookID = %1 AND WLName = 'Лето'").arg(war))
                     .toDouble(),
                 2460310.75);
        QCOMPARE(Scalar(QStringLiteral("SELECT WLName FROM WishList WHERE BookID = %1").arg(anon)),
                 QVariant(QString()));
        // The typeof prefix proves StartDate is stored as a real number and not as text.
        QCOMPARE(Scalar(QStringLiteral("SELECT typeof(StartDate)||StartDate||'|'||EndDate FROM ReadList WHERE "
                                       "BookID = %1")
                            .arg(war)),
                 QVariant(QStringLiteral("real2451544.5|2451574.5")));
        QCOMPARE(Scalar(QStringLiteral("SELECT StartDate FROM ReadList WHERE BookID = %1").arg(iliad)).toDouble(),
                 2460000.5);
        QVERIFY(Scalar(QStringLiteral("SELECT EndDate FROM ReadList WHERE BookID = %1").arg(iliad)).isNull());
        QCOMPARE(Scalar(QStringLiteral("SELECT count(*) FROM ReadList WHERE BookID = %1 AND StartDate IS NULL AND "
                                       "EndDate IS NULL")
                            .arg(anon)),
                 QVariant(1));
        // The staging table keeps the source's book ids until the next transfer.
        QCOMPARE(Scalar(u"SELECT group_concat(LROWID) FROM (SELECT LROWID FROM Lists_move ORDER BY LROWID)"_s),
                 QVariant(QStringLiteral("1,2,3")));
    }

    // A database imported into itself adds nothing: every book, plan and journal entry is already here.
    void intoItself() {
        // The library is built with the DBOperations helpers and committed, then imported from its
        // own file: 3 books, 2 plans and 2 entries, all found present.
        const int author = AddAuthor({u"Чехов"_s, u"Антон"_s, u"Павлович"_s});
        const int surname = AddAuthor({u"Гомер"_s, u""_s, u""_s});
        const int book = AddBook({u"Дама с собачкой"_s, u""_s, u"5"_s, author});
        const int iliad = AddBook({u"Илиада"_s, u"Эпос"_s, u""_s, surname});
        // Passing -1 as the author gives a book with no author, which the matching rows also rely
        // on.
        const int orphan = AddBook({u"Аноним"_s, u""_s, u""_s, -1});
        AddPlan(book, u"Лето"_s);
        AddPlan(orphan, u"Лето"_s);
        AddJournalEntry(book, u"2451544.5"_s, u"2451545.5"_s);
        // The text "NULL" gives an entry with no end date, as the EndDate IS NULL check below
        // confirms.
        AddJournalEntry(iliad, u"2451546.5"_s, u"NULL"_s);
        // The commit comes before the import, so the importer, reading the same file, sees these
        // rows.
        FDb->DB().Commit();

        const TDatabaseImportResult result = Import(FDb->Path());
        QCOMPARE(result.AuthorsAdded, 0);
        QCOMPARE(result.BooksAdded, 0);
        QCOMPARE(result.BooksPresent, 3);
        QCOMPARE(result.PlansAdded, 0);
        QCOMPARE(result.PlansPresent, 2);
        QCOMPARE(result.JournalAdded, 0);
        QCOMPARE(result.JournalPresent, 2);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("Authors")), 2);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("Books")), 3);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("WishList")), 2);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("ReadList")), 2);
        QCOMPARE(Scalar(QStringLiteral("SELECT count(*) FROM ReadList WHERE BookID = %1 AND StartDate = 2451544.5 "
                                       "AND EndDate = 2451545.5")
                            .arg(book)),
                 QVariant(1));
        QCOMPARE(
            Scalar(QStringLiteral("SELECT count(*) FROM ReadList WHERE BookID = %1 AND EndDate IS NULL").arg(iliad)),
            QVariant(1));
    }

    // After the first run, a second run from the same file must find every book and entry present
    // and leave the table counts unchanged.
    void twiceFromTheSameFile() {
        MakeSource(SourcePath());
        Import(SourcePath());
        const TDatabaseImportResult second = Import(SourcePath());
        QCOMPARE(second.AuthorsAdded, 0);
        QCOMPARE(second.BooksAdded, 0);
        QCOMPARE(second.BooksPresent, 3);
        QCOMPARE(second.PlansAdded, 0);
        QCOMPARE(second.JournalAdded, 0);
        QCOMPARE(second.JournalPresent, 3);
        QCOMPARE(Count(QStringLiteral("Authors")), 2);
        QCOMPARE(Count(QStringLiteral("Books")), 3);
        QCOMPARE(Count(QStringLiteral("WishList")), 2);
        QCOMPARE(Count(QStringLiteral("ReadList")), 3);
    }

    // inSource and inLibrary are the numbers of undated entries for the same book in the source
    // and in the library, and added is how many of them are new. For example, two in the source
    // and one in the library gives one added, one present and three rows in ReadList.
    void journalEntriesOnce_data() {
        QTest::addColumn<int>("inSource");
        QTest::addColumn<int>("inLibrary");
        QTest::addColumn<int>("added");
        QTest::newRow("read twice, library has none") << 2 << 0 << 2;
        QTest::newRow("read twice, library has one") << 2 << 1 << 1;
        QTest::newRow("read once, library has two") << 1 << 2 << 0;
        // The source has no undated entry here, so only the dated one below is added, and the
        // library's undated entry is not counted as present.
        QTest::newRow("same reading on other dates stays apart") << 0 << 1 << 0;
    }

    // The same book with the same (here unknown) dates: each entry already here stands for one source entry.
    void journalEntriesOnce() {
        QFETCH(int, inSource);
        QFETCH(int, inLibrary);
        QFETCH(int, added);
        const int author = AddAuthor({u"Гомер"_s, u""_s, u""_s});
        const int iliad = AddBook({u"Илиада"_s, u""_s, u""_s, author});
        for (int i = 0; i < inLibrary; ++i)
            AddJournalEntry(iliad, u"NULL"_s, u"NULL"_s);
        FDb->DB().Commit();
        {
            TSourceFile source(SourcePath());
            const qint64 book = source.Book(u"Илиада"_s, source.Author(u"Гомер"_s));
            for (int i = 0; i < inSource; ++i)
                QVERIFY(source.Entry(book, QVariant(), QVariant()) > 0);
            // Each source also has one dated entry that is never in the library, hence the added +
            // 1 below.
            QVERIFY(source.Entry(book, 2451544.5, QVariant()) > 0);
        }
        const TDatabaseImportResult result = Import(SourcePath());
        QCOMPARE(result.JournalAdded, added + 1);
        // Source entries not added are counted as present: with one in the source and two in the
        // library, added is 0 and present is 1.
        QCOMPARE(result.JournalPresent, inSource - added);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("ReadList")), inLibrary + added + 1);
        // Everything from the first run is now in the library, so a second run adds no entries.
        const TDatabaseImportResult again = Import(SourcePath());
        QCOMPARE(again.JournalAdded, 0);
    }

    // One library book and one source book with a journal entry: matched (the entry goes to the library's book)
    // or not (a new book gets it). Name parts: "-" is a part the author lacks.
    void matching_data() {
        // library and source hold the title, surname, given name and patronymic, where "-" stands
        // for a part the author lacks. authorsAdded is 1 only when the source book has an author
        // not already in the library.
        QTest::addColumn<QStringList>("library");
        QTest::addColumn<QStringList>("source");
        QTest::addColumn<bool>("matched");
        QTest::addColumn<int>("authorsAdded");
        const QStringList noAuthor = {u"Книга"_s, u"-"_s, u"-"_s, u"-"_s};
        const QStringList surnameOnly = {u"Книга"_s, u"Гомер"_s, u"-"_s, u"-"_s};
        QTest::newRow("without author, same title") << noAuthor << noAuthor << true << 0;
        QTest::newRow("without author, other title")
            << noAuthor << QStringList{u"книга"_s, u"-"_s, u"-"_s, u"-"_s} << false << 0;
        QTest::newRow("without author vs surname alone") << noAuthor << surnameOnly << false << 1;
        // The source book has no author here, so no author is added even though the books do not
        // match.
        QTest::newRow("surname alone vs without author") << surnameOnly << noAuthor << false << 0;
        QTest::newRow("surname alone, same") << surnameOnly << surnameOnly << true << 0;
        QTest::newRow("surname alone vs surname and given name")
            << QStringList{u"Книга"_s, u"Гомер"_s, u"Ион"_s, u"-"_s} << surnameOnly << false << 1;
        QTest::newRow("surname and given name vs surname alone")
            << surnameOnly << QStringList{u"Книга"_s, u"Гомер"_s, u"Ион"_s, u"-"_s} << false << 1;
        // Matching compares surnames and titles case-sensitively, and title blanks as they are, as
        // the lowercase and trailing-blank rows also show.
        QTest::newRow("surname case differs")
            << surnameOnly << QStringList{u"Книга"_s, u"гомер"_s, u"-"_s, u"-"_s} << false << 1;
        QTest::newRow("full name, same") << QStringList{u"Книга"_s, u"А"_s, u"Б"_s, u"В"_s}
                                         << QStringList{u"Книга"_s, u"А"_s, u"Б"_s, u"В"_s} << true << 0;
        QTest::newRow("patronymic differs") << QStringList{u"Книга"_s, u"А"_s, u"Б"_s, u"В"_s}
                                            << QStringList{u"Книга"_s, u"А"_s, u"Б"_s, u"Г"_s} << false << 1;
        QTest::newRow("trailing blank in title")
            << noAuthor << QStringList{u"Книга "_s, u"-"_s, u"-"_s, u"-"_s} << false << 0;
    }

    void matching() {
        QFETCH(QStringList, library);
        QFETCH(QStringList, source);
        QFETCH(bool, matched);
        QFETCH(int, authorsAdded);
        // For the library, "-" becomes a null QString; for the source, a QVariant() below.
        const auto part = [](const QString& p) { return p == u"-"_s ? QString() : p; };
        int author = -1;
        // With no surname, the library book gets -1 and so has no author.
        if (library.at(1) != u"-"_s)
            author = AddAuthor({library.at(1), part(library.at(2)), part(library.at(3))});
        const int libraryBook = AddBook({library.at(0), u""_s, u""_s, author});
        FDb->DB().Commit();
        {
            TSourceFile file(SourcePath());
            QVariant sourceAuthor;
            if (source.at(1) != u"-"_s)
                sourceAuthor = file.Author(source.at(1), source.at(2) == u"-"_s ? QVariant() : QVariant(source.at(2)),
                                           source.at(3) == u"-"_s ? QVariant() : QVariant(source.at(3)));
            const qint64 book = file.Book(source.at(0), sourceAuthor);
            QVERIFY(file.Entry(book, 2451544.5, 2451545.5) > 0);
        }
        const TDatabaseImportResult result = Import(SourcePath());
        QCOMPARE(result.AuthorsAdded, authorsAdded);
        QCOMPARE(result.BooksAdded, matched ? 0 : 1);
        QCOMPARE(result.BooksPresent, matched ? 1 : 0);
        QCOMPARE(result.JournalAdded, 1);
        // The library starts with no entries, so the only ReadList row is the one just imported.
        const int entryBook = Scalar(u"SELECT BookID FROM ReadList"_s).toInt();
        QCOMPARE(entryBook == libraryBook, matched);
        QCOMPARE(Count(QStringLiteral("Books")), matched ? 1 : 2);
    }

    void boxesNotTicked_data() {
        QTest::addColumn<bool>("plans");
        QTest::addColumn<bool>("journal");
        QTest::newRow("both") << true << true;
        QTest::newRow("plans only") << true << false;
        QTest::newRow("journal only") << false << true;
        QTest::newRow("neither") << false << false;
    }

    void boxesNotTicked() {
        QFETCH(bool, plans);
        QFETCH(bool, journal);
        MakeSource(SourcePath());
        // Only plans and the journal depend on the options: authors and books are imported either
        // way.
        const TDatabaseImportResult result = Import(SourcePath(), plans, journal);
        // Books and authors come in every case.
        QCOMPARE(result.AuthorsAdded, 2);
        QCOMPARE(result.BooksAdded, 3);
        QCOMPARE(result.PlansAdded, plans ? 2 : 0);
        QCOMPARE(result.JournalAdded, journal ? 3 : 0);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("Books")), 3);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("WishList")), plans ? 2 : 0);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("ReadList")), journal ? 3 : 0);
    }

    // Plans and entries whose book is not in the source, or whose book id is no id at all, are skipped and counted.
    void orphanRowsAreSkippedAndCounted() {
        {
            TSourceFile source(SourcePath());
            const qint64 book = source.Book(u"Есть"_s);
            QVERIFY(source.Plan(book, u"Лето"_s) > 0);
            // Book id 999 and the NULL book id below match no source book, so both plans are
            // skipped.
            QVERIFY(source.Plan(999, u"Лето"_s) > 0);
            QVERIFY(source.Plan(QVariant(), u"Зима"_s) > 0);
            QVERIFY(source.Entry(book, 2451544.5, 2451545.5) > 0);
            QVERIFY(source.Entry(998, 2451544.5, 2451545.5) > 0);
            // A text value as book id is no id at all; with 998 and NULL this gives 3 skipped
            // entries, and with the 2 skipped plans RowsSkipped() is 5.
            QVERIFY(source.Entry(QStringLiteral("первая"), 2451544.5, QVariant()) > 0);
            QVERIFY(source.Entry(QVariant(), QVariant(), QVariant()) > 0);
        }
        const TDatabaseImportResult result = Import(SourcePath());
        QCOMPARE(result.BooksAdded, 1);
        QCOMPARE(result.PlansAdded, 1);
        QCOMPARE(result.PlansSkipped, 2);
        QCOMPARE(result.JournalAdded, 1);
        QCOMPARE(result.JournalSkipped, 3);
        QCOMPARE(result.RowsSkipped(), 5);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("WishList")), 1);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("ReadList")), 1);
    }

    void sourceWithoutBooks() {
        // An empty source file, created and closed at once; a temporary object is enough.
        TSourceFile(SourcePath()).Close();
        QList<int> steps;
        TDatabaseImport importer(SourcePath());
        importer.SetProgress([&](int step, const QString&) { steps.append(step); });
        const TDatabaseImportResult result = importer.Run();
        QCOMPARE(result.BooksAdded + result.AuthorsAdded + result.PlansAdded + result.JournalAdded, 0);
        // All seven steps are announced even when there is nothing to copy, and the staging table
        // ends up empty.
        QCOMPARE(steps, QList<int>({1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(Count(QStringLiteral("Lists_move")), 0);
    }

    // Every step is announced with its status text in order; long steps call again while they run.
    void progress() {
        {
            TSourceFile source(SourcePath());
            // A recursive query inserts 10,000 titles in one statement, and the next gives each
            // book one entry, so several steps have enough rows to report more than once.
            QVERIFY(source.Exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                                u"INSERT INTO Books (Title) SELECT 'Книга ' || i FROM n"_s));
            QVERIFY(source.Exec(u"INSERT INTO ReadList (BookID, StartDate) SELECT ROWID, 2451544.5 FROM Books"_s));
        }
        QList<QPair<int, QString>> calls;
        TDatabaseImport importer(SourcePath());
        importer.SetProgress([&](int step, const QString& status) { calls.append({step, status}); });
        const TDatabaseImportResult result = importer.Run();
        QCOMPARE(result.BooksAdded, 10000);
        QCOMPARE(result.JournalAdded, 10000);
        QStringList statuses;
        // Sized StepCount + 1, so it can be indexed by step number from 1; index 0 stays unused.
        QList<int> perStep(TDatabaseImport::StepCount + 1, 0);
        for (const auto& call : calls) {
            // A status is kept only when it differs from the previous one, so repeated calls
            // within a step add it once and statuses ends up as the order of the steps.
            if (statuses.isEmpty() || statuses.last() != call.second)
                statuses << call.second;
            ++perStep[call.first];
        }
        QCOMPARE(statuses, QStringList({u"Создание списка книг для импорта"_s, u"Импорт авторов"_s, u"Импорт книг"_s,
                                        u"Составление таблицы соответствий"_s, u"Импорт планов"_s,
                                        u"Импорт списка прочитанного"_s, u"Импорт успешно завершен"_s}));
        // 10,000 books staged and 10,000 entries read in step 1, 10,000 books moved in step 3, 10,000 map rows in
        // step 4 and 10,000 entries written in step 6 each call again every few thousand rows.
        QVERIFY2(perStep[1] >= 4, qPrintable(QString::number(perStep[1])));
        QVERIFY2(perStep[3] >= 3, qPrintable(QString::number(perStep[3])));
        QVERIFY(perStep[4] >= 2);
        QVERIFY(perStep[6] >= 2);
        // The final step is announced exactly once.
        QCOMPARE(perStep[7], 1);
        // Here step is an index into calls, not a step number: each pair of calls must have
        // non-decreasing step numbers.
        for (int step = 1; step < calls.size(); ++step)
            QVERIFY(calls.at(step - 1).first <= calls.at(step).first);
    }

    // Texts reach the library as a literal would write them: quotes kept, control characters gone, and the
    // entries still find their books.
    void awkwardTexts() {
        {
            TSourceFile source(SourcePath());
            // A surname with an apostrophe and a given name shaped like SQL, which must be stored
            // word for word (checked below).
            const qint64 author = source.Author(u"O'Hara"_s, u"x'); DROP TABLE Books; --"_s);
            // The newline and the tab must each arrive as a single space, as the title and comment
            // checks below expect.
            const qint64 lined = source.Book(u"Две\nстроки"_s, author, QVariant(), u"Комментарий\tс табуляцией"_s);
            const qint64 quoted = source.Book(u"\"Кавычки\" и 'апострофы'"_s, author);
            // An empty title, which must still become one book with its entry.
            const qint64 empty = source.Book(u""_s);
            QVERIFY(source.Entry(lined, 2451544.5, QVariant()) > 0);
            QVERIFY(source.Entry(quoted, 2451544.5, QVariant()) > 0);
            QVERIFY(source.Entry(empty, 2451544.5, QVariant()) > 0);
        }
        const TDatabaseImportResult result = Import(SourcePath());
        QCOMPARE(result.BooksAdded, 3);
        QCOMPARE(result.JournalAdded, 3);
        QCOMPARE(result.RowsSkipped(), 0);
        QVERIFY(BookId(u"Две строки"_s) > 0);
        QCOMPARE(Scalar(u"SELECT Comment FROM Books WHERE Title = 'Две строки'"_s),
                 QVariant(QStringLiteral("Комментарий с табуляцией")));
        // The apostrophes are doubled because BookId pastes the title into an SQL literal.
        QVERIFY(BookId(u"\"Кавычки\" и ''апострофы''"_s) > 0);
        QCOMPARE(Scalar(u"SELECT count(*) FROM Books WHERE Title = ''"_s), QVariant(1));
        // The given name is compared in full, so it must arrive exactly as written.
        QCOMPARE(Scalar(u"SELECT FName FROM Authors"_s), QVariant(QStringLiteral("x'); DROP TABLE Books; --")));
        QCOMPARE(Scalar(u"SELECT count(DISTINCT BookID) FROM ReadList"_s), QVariant(3));
    }

    // Source books that differ only in parts both lack (two authors of one surname alone, or no author at all) are
    // one book here, and their entries go to it.
    void sourceWithRepeatedBooks_data() {
        QTest::addColumn<bool>("withAuthor");
        QTest::newRow("two authors of one surname alone") << true;
        QTest::newRow("without author") << false;
    }

    void sourceWithRepeatedBooks() {
        // Either two source authors with the same surname alone, or none, each with one "Илиада";
        // they must merge into one library book, carrying both entries.
        QFETCH(bool, withAuthor);
        {
            TSourceFile source(SourcePath());
            const QVariant first = withAuthor ? QVariant(source.Author(u"Гомер"_s)) : QVariant();
            const QVariant second = withAuthor ? QVariant(source.Author(u"Гомер"_s)) : QVariant();
            const qint64 a = source.Book(u"Илиада"_s, first, u"5"_s);
            const qint64 b = source.Book(u"Илиада"_s, second, u"3"_s);
            // Confirms the source really holds two distinct books, and two distinct author rows
            // when there is an author, so the merge is done by the import.
            QVERIFY(a > 0 && b > 0 && a != b && (!withAuthor || first != second));
            QVERIFY(source.Entry(a, 2451544.5, QVariant()) > 0);
            QVERIFY(source.Entry(b, 2451545.5, QVariant()) > 0);
        }
        const TDatabaseImportResult result = Import(SourcePath());
        QCOMPARE(result.AuthorsAdded, withAuthor ? 1 : 0);
        // The second of the two same books matches the one just added, so it counts as present.
        QCOMPARE(result.BooksAdded, 1);
        QCOMPARE(result.BooksPresent, 1);
        QCOMPARE(result.JournalAdded, 2);
        // The first book's rating 5 is kept, not the second's 3.
        QCOMPARE(Scalar(u"SELECT Rating FROM Books"_s), QVariant(QStringLiteral("5")));
        QCOMPARE(Scalar(u"SELECT count(DISTINCT BookID) FROM ReadList"_s), QVariant(1));
    }

    // A path with letters and characters that a URI must encode.
    void pathWithSpecialCharacters() {
        // The '#', '%', '?' and '=' in the name would otherwise be read as parts of a URI; the
        // import must still find all three books.
        const QString path = SourcePath(QStringLiteral("Библиотека #1 100% ?а=б.sqlite"));
        MakeSource(path);
        QCOMPARE(Import(path).BooksAdded, 3);
    }
};

TOMELOG_REGISTER_TEST(TestDatabaseImport)
#include "TestDatabaseImport.moc"
