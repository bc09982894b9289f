/*
 * Runs the import against hostile, damaged, missing and locked sources, and against failures
 * partway through. init gives the open database committed rows plus a row staged in Lists_move.
 * FailingImport takes a snapshot of what the open connection sees and one of what is committed,
 * runs the import, catches its EImportError and checks both snapshots again, the second after one
 * more commit. Sources are made by FileMaker functions, from GoodSource to byte-level damage of
 * the ReadList pages. Other tests check that the source file's bytes and folder are left
 * untouched, how the messages read, and how a progress callback can stop or break the import.
 */
#include "FileBytes.h"
#include "SourceFile.h"
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/DBOperations.h"
#include "storage/DatabaseImport.h"
#include "storage/ImportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace DBOperations;

using FileMaker = std::function<void(const QString& path)>;
// Lets FileMaker serve as a QTest data column in refusedSources_data.
Q_DECLARE_METATYPE(FileMaker)

namespace {

// A source of the program with one book of each kind, a plan and two journal entries.
void GoodSource(const QString& path) {
    // One book has an author and a rating, the other has neither. An import of it adds 2 books, 1
    // plan and 2 journal entries.
    TSourceFile source(path);
    const qint64 author = source.Author(u"Толстой"_s, u"Лев"_s);
    const qint64 book = source.Book(u"Война и мир"_s, author, u"5"_s);
    source.Book(u"Аноним"_s);
    source.Plan(book, u"Лето"_s);
    source.Entry(book, 2451544.5, 2451545.5);
    source.Entry(book, 2451546.5, QVariant());
}

// The same with journal rows enough to fill pages of their own, whose first page is then overwritten.
void DamagedJournal(const QString& path) {
    // Both stay 0 if the catalogue query finds no ReadList, and the check at the QVERIFY below
    // then fails.
    int page = 0, root = 0;
    {
        TSourceFile source(path);
        const qint64 book = source.Book(u"Книга"_s);
        for (int i = 0; i < 2000; ++i)
            source.Entry(book, 2451544.5 + i, QVariant());
        // The source is closed before a raw SQLite connection reads its catalogue and before its
        // bytes are rewritten.
        source.Close();
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_stmt* stmt = nullptr;
        // rootpage is the 1-based page number of the ReadList b-tree root, and page_size the
        // file's page size.
        sqlite3_prepare_v2(db,
                           "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                           "WHERE name = 'ReadList'",
                           -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            root = sqlite3_column_int(stmt, 0);
            page = sqlite3_column_int(stmt, 1);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    QByteArray bytes = FileBytes::Read(path);
    QVERIFY(root > 1 && page > 0 && bytes.size() >= root * page);
    // Root page r starts at byte (r-1)×page. With 4096-byte pages and root 5, bytes 16384 to 20479
    // become 0xff. The qsizetype cast keeps the product out of int.
    bytes.replace(qsizetype(root - 1) * page, page, QByteArray(page, '\xff'));
    QVERIFY(FileBytes::Write(path, bytes));
}

} // namespace

// The source file is untrusted, and a failed import changes nothing: neither the open database, nor its open
// transaction, nor the file.
class TestImportSafety : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;
    // A new folder per test, whose file list triggersAndViewsOfTheSourceDoNotRun compares at the
    // end.
    std::unique_ptr<QTemporaryDir> FDir;

    QString SourcePath() const { return FDir->filePath(QStringLiteral("source.sqlite")); }

    // The open database before an import: a committed author and book, and a committed row staged by an earlier
    // transfer.
    void FillOpenDatabase() {
        // Author with an empty patronymic; the book gets rating "4".
        const int author = AddAuthor({u"Чехов"_s, u"Антон"_s, u""_s});
        AddBook({u"Чайка"_s, u""_s, u"4"_s, author});
        FDb->DB().ExecuteDirect(QStringLiteral("INSERT INTO Lists_move (Title, LName) VALUES ('Ранее', 'Прежний')"));
        // All three rows are committed, so the committed snapshot includes them.
        FDb->DB().Commit();
    }

    // Counts of the four tables, plus the staged Lists_move rows joined as title and surname, as
    // '/'-separated text. A stray or lost staged row changes it too.
    QString Snapshot() {
        return FDb
            ->Scalar(u"SELECT (SELECT count(*) FROM Authors)||'/'||(SELECT count(*) FROM Books)||'/'||"
                     u"(SELECT count(*) FROM WishList)||'/'||(SELECT count(*) FROM ReadList)||'/'||"
                     u"(SELECT group_concat(Title||LName) FROM Lists_move)"_s)
            .toString();
    }

    // Only committed state, without Lists_move.
    QString CommittedSnapshot() const {
        return FDb
            ->Committed(u"SELECT (SELECT count(*) FROM Authors)||'/'||(SELECT count(*) FROM Books)||'/'||"
                        u"(SELECT count(*) FROM WishList)||'/'||(SELECT count(*) FROM ReadList)"_s)
            .toString();
    }

    // Runs an import that must fail and returns its message; checks that the open database is as it was and that
    // a commit made afterwards makes nothing of the import durable.
    QString FailingImport(const TDatabaseImport::TProgress& progress = {}) {
        // Both snapshots are taken before the importer exists.
        const QString before = Snapshot();
        const QString committedBefore = CommittedSnapshot();
        QString message;
        try {
            // The importer is scoped to the try, so it is destroyed before the checks.
            TDatabaseImport importer(SourcePath());
            importer.SetProgress(progress);
            importer.Run();
        } catch (const EImportError& e) {
            message = e.message();
        }
        // QVERIFY and QCOMPARE return from the enclosing function on failure, which a QString
        // function cannot do. Each lambda gives them a void function to return from, and the
        // failure is still recorded.
        [&] { QVERIFY2(!message.isEmpty(), "the import did not fail"); }();
        [&] { QCOMPARE(Snapshot(), before); }();
        // Anything of the import left in the open transaction would become durable here and change
        // the committed snapshot.
        FDb->DB().Commit();
        [&] { QCOMPARE(CommittedSnapshot(), committedBefore); }();
        return message;
    }

private slots:
    void init() {
        FDb = std::make_unique<TTempDatabase>(true);
        FDir = std::make_unique<QTemporaryDir>();
        // Every test starts with Чайка committed, so expected book counts include it: for example,
        // 3 after importing GoodSource's two books.
        FillOpenDatabase();
    }
    void cleanup() {
        FDb.reset();
        FDir.reset();
    }

    // Triggers and views stored in a source never run: they are not ours to read, and a read fires no trigger.
    void triggersAndViewsOfTheSourceDoNotRun() {
        // A well-formed source first; the hostile schema objects are added to it next.
        GoodSource(SourcePath());
        {
            TSourceFile source(SourcePath(), false);
            // If fired or read, these objects would call load_extension, delete books or authors,
            // or build a megabyte of random data per book.
            QVERIFY(source.Exec(u"CREATE TABLE Log (Line CHAR);"
                                u"CREATE TRIGGER OnBook AFTER INSERT ON Books BEGIN INSERT INTO Log VALUES "
                                u"(load_extension('evil')); DELETE FROM Books; END;"
                                u"CREATE TRIGGER OnRead BEFORE UPDATE ON ReadList BEGIN DELETE FROM Authors; END;"
                                u"CREATE VIEW Everything AS SELECT load_extension('evil'), randomblob(1000000) FROM "
                                u"Books;"_s));
        }
        // The source's bytes before the import, to show the import writes nothing to it.
        const QByteArray bytes = FileBytes::Read(SourcePath());
        TDatabaseImport importer(SourcePath());
        const TDatabaseImportResult result = importer.Run();
        QCOMPARE(result.BooksAdded, 2);
        QCOMPARE(result.PlansAdded, 1);
        QCOMPARE(result.JournalAdded, 2);
        // Чайка plus the two imported books.
        QCOMPARE(FDb->CommittedCount(QStringLiteral("Books")), 3);
        QCOMPARE(FileBytes::Read(SourcePath()), bytes);
        // The folder holds only the source afterwards: no journal or other file beside it.
        QCOMPARE(QDir(FDir->path()).entryList(QDir::Files), QStringList({u"source.sqlite"_s}));
    }

    // Sources refused with a message naming the file; the open database, its transaction and the file itself stay
    // as they were.
    void refusedSources_data() {
        QTest::addColumn<FileMaker>("make");
        QTest::addColumn<QString>("reason");
        // Wraps arbitrary SQL into a FileMaker, for sources with a schema of their own.
        const auto foreign = [](const QString& sql) {
            return FileMaker([sql](const QString& path) {
                TSourceFile source(path, false);
                QVERIFY2(source.Exec(sql), qPrintable(source.Error()));
            });
        };
        // Authors and the two list tables in the shape an import expects, reused by the cases
        // below.
        const QString authors = u"CREATE TABLE Authors (ROWID INTEGER PRIMARY KEY, LName, FName, PName);"_s;
        const QString lists = "CREATE TABLE ReadList (BookID, StartDate, EndDate);"
                              u"CREATE TABLE WishList (BookID, WLName, AddDate);"_s;
        // An empty file opens as an empty SQLite database, so the first table check reports the
        // missing Authors.
        QTest::newRow("empty file") << FileMaker([](const QString& path) { FileBytes::Write(path, {}); })
                                    << "нет таблицы Authors";
        // Enough text that SQLite reads a header and rejects it with its own message.
        QTest::newRow("text file") << FileMaker([](const QString& path) {
            FileBytes::Write(path, QByteArray("Это не база данных.\n").repeated(400));
        }) << "file is not a database";
        QTest::newRow("another program's database")
            << foreign(u"CREATE TABLE Customers (Name, Phone);"_s) << "нет таблицы Authors";
        QTest::newRow("without WishList")
            << foreign(authors + "CREATE TABLE Books (ROWID INTEGER PRIMARY KEY, Title, AuthorID, Rating, Comment);"
                                 u"CREATE TABLE ReadList (BookID, StartDate, EndDate);"_s)
            << "нет таблицы WishList";
        // SQLite's message when the import reads a column the table lacks.
        QTest::newRow("Books without Comment")
            << foreign(authors + lists + u"CREATE TABLE Books (ROWID INTEGER PRIMARY KEY, Title, AuthorID, Rating);"_s)
            << "no such column: Comment";
        // A view named Books is refused as not a table, so its load_extension never runs.
        QTest::newRow("Books a view calling a function")
            << foreign(authors + lists +
                       "CREATE TABLE Stock (ROWID INTEGER PRIMARY KEY, Title, AuthorID, Rating, Comment);"
                       "CREATE VIEW Books AS SELECT ROWID, load_extension('evil') AS Title, AuthorID, Rating, "
                       u"Comment FROM Stock;"_s)
            << "нет таблицы Books";
        // A virtual table is refused the same way as a view.
        QTest::newRow("Books a virtual table")
            << foreign(authors + lists + u"CREATE VIRTUAL TABLE Books USING fts5(Title, AuthorID, Rating, Comment);"_s)
            << "нет таблицы Books";
        // A generated Comment is caught by its own check, with a message naming the column.
        QTest::newRow("generated column")
            << foreign(authors + lists +
                       "CREATE TABLE Books (ROWID INTEGER PRIMARY KEY, Title, AuthorID, Rating, Comment AS "
                       u"(upper(Title)));"_s)
            << "столбец Comment таблицы Books вычисляется выражением";
        // Keeps only the first 12288 bytes of a source that had many journal pages.
        QTest::newRow("truncated") << FileMaker([](const QString& path) {
            DamagedJournal(path);
            FileBytes::Write(path, FileBytes::Read(path).left(4096 * 3));
        }) << "database disk image is malformed";
        QTest::newRow("damaged journal pages") << FileMaker(DamagedJournal) << "database disk image is malformed";
    }

    // The message opens with the file's short name, contains the case's reason and the full native
    // path, and the file's bytes are left unchanged.
    void refusedSources() {
        QFETCH(FileMaker, make);
        QFETCH(QString, reason);
        make(SourcePath());
        // Every FileMaker must leave a file at the path.
        QVERIFY(QFileInfo::exists(SourcePath()));
        const QByteArray bytes = FileBytes::Read(SourcePath());
        const QString message = FailingImport();
        QVERIFY2(message.startsWith(QStringLiteral("Файл «source.sqlite» не является базой данных Tomelog или "
                                                   "повреждён")),
                 qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY(message.contains(QDir::toNativeSeparators(SourcePath())));
        QCOMPARE(FileBytes::Read(SourcePath()), bytes);
    }

    void missingFileOrFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // A missing file gets a shorter message, filled with the path as given rather than with
        // native separators.
        QTest::newRow("missing file") << "missing"
                                      << "Файл \"%1\" не существует!";
        QTest::newRow("folder") << "folder"
                                << "Файл «source.sqlite» не является базой данных Tomelog или повреждён: "
                                   "это папка, а не обычный файл.\nИмпорт не выполнен, база данных не изменена.\n%1";
        // Opening a pipe would wait for a writer for good.
        QTest::newRow("named pipe") << "fifo"
                                    << "Файл «source.sqlite» не является базой данных Tomelog или повреждён: это "
                                       "именованный канал (FIFO), а не обычный файл.\nИмпорт не выполнен, база "
                                       "данных не изменена.\n%1";
    }

    void missingFileOrFolder() {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        // The source path is a directory.
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("source.sqlite")));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(SourcePath()).constData(), 0600), 0);
        const bool missing = kind == QLatin1String("missing");
        // %1 is the path: native for a folder or a pipe, as given when the file is missing.
        QCOMPARE(FailingImport(), expected.arg(missing ? SourcePath() : QDir::toNativeSeparators(SourcePath())));
        // The import neither creates a missing file nor removes the folder or the pipe.
        QVERIFY(missing != QFileInfo::exists(SourcePath()));
    }

    // A step that fails after others have written rolls every one of them back.
    void failureDuringTheImport_data() {
        // SQL committed into the open database before the import; empty for none.
        QTest::addColumn<QString>("openDatabase");
        // Step number at which the progress callback throws.
        QTest::addColumn<int>("stopAtStep");
        QTest::addColumn<QString>("expected");
        // A trigger in the open database aborts every ReadList insert; the expected message names
        // the journal step and carries the trigger's text.
        QTest::newRow("journal refused here")
            << "CREATE TRIGGER NoJournal BEFORE INSERT ON ReadList BEGIN SELECT RAISE(ABORT, 'записи запрещены'); END"
            << 0 << "(шаг «Импорт списка прочитанного»): записи запрещены";
        QTest::newRow("plans refused here")
            << "CREATE TRIGGER NoPlans BEFORE INSERT ON WishList BEGIN SELECT RAISE(ABORT, 'планы запрещены'); END" << 0
            << "(шаг «Импорт планов»): планы запрещены";
        // Stopped by the callback, not by the data: its ETomeError text "стоп" appears after the
        // step's name.
        QTest::newRow("stopped at the id map") << QString() << 4 << "(шаг «Составление таблицы соответствий»): стоп";
        QTest::newRow("stopped at the journal") << QString() << 6 << "(шаг «Импорт списка прочитанного»): стоп";
    }

    void failureDuringTheImport() {
        QFETCH(QString, openDatabase);
        QFETCH(int, stopAtStep);
        QFETCH(QString, expected);
        GoodSource(SourcePath());
        // The trigger is committed, so it stays in force for the import and the rollback does not
        // remove it.
        if (!openDatabase.isEmpty()) {
            FDb->DB().ExecuteDirect(openDatabase);
            FDb->DB().Commit();
        }
        QList<int> steps;
        // Records every reported step and throws at the chosen one.
        const QString message = FailingImport([&](int step, const QString&) {
            steps << step;
            if (step == stopAtStep)
                throw ETomeError(QStringLiteral("стоп"));
        });
        QVERIFY2(message.startsWith(QStringLiteral("Импорт из файла «source.sqlite» не выполнен ")),
                 qPrintable(message));
        QVERIFY2(message.contains(expected), qPrintable(message));
        QVERIFY(message.endsWith(QStringLiteral("Все изменения импорта отменены, база данных не изменена.")));
        // The import stopped before reaching step 7.
        QVERIFY(!steps.contains(7));
        // The books were written before the failing step, and are gone with it.
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 1);
    }

    // A source whose own rows break the staging table (two books of one title and one full author name, which a
    // file of the program cannot hold) fails before anything reached the library.
    void sourceThatBreaksTheStaging() {
        {
            // Plain tables of the expected shape, built without TSourceFile's own schema.
            TSourceFile source(SourcePath(), false);
            QVERIFY(
                source.Exec(u"CREATE TABLE Authors (ROWID INTEGER PRIMARY KEY, LName, FName, PName);"
                            u"CREATE TABLE Books (ROWID INTEGER PRIMARY KEY, Title, AuthorID, Rating, Comment);"
                            u"CREATE TABLE ReadList (BookID, StartDate, EndDate);"
                            u"CREATE TABLE WishList (BookID, WLName, AddDate);"
                            u"INSERT INTO Authors VALUES (1, 'А', 'Б', 'В');"
                            u"INSERT INTO Books VALUES (1, 'Книга', 1, NULL, NULL), (2, 'Книга', 1, '5', NULL);"_s));
        }
        const QString message = FailingImport();
        // The duplicate rows fail at the step that builds the list of books to import, before
        // anything reaches the library.
        QVERIFY2(message.contains(QStringLiteral("(шаг «Создание списка книг для импорта»): UNIQUE constraint failed")),
                 qPrintable(message));
    }

    // A commit that another program's lock refuses leaves nothing of the import in the open transaction.
    void refusedCommit() {
        GoodSource(SourcePath());
        // A read-only reader with a statement stepped but not finished keeps its read lock on the
        // open database file, so the import's commit is refused.
        sqlite3* reader = nullptr;
        QCOMPARE(sqlite3_open_v2(FDb->Path().toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* held = nullptr;
        sqlite3_prepare_v2(reader, "SELECT * FROM Books", -1, &held, nullptr);
        QCOMPARE(sqlite3_step(held), SQLITE_ROW);
        const QString before = Snapshot();
        QString message;
        try {
            // A temporary importer.
            TDatabaseImport(SourcePath()).Run();
        } catch (const EImportError& e) {
            message = e.message();
        }
        // The lock is released before the checks, so the commit at the end can succeed.
        sqlite3_finalize(held);
        sqlite3_close(reader);
        QVERIFY2(message.contains(QStringLiteral("занята другой программой")), qPrintable(message));
        QCOMPARE(Snapshot(), before);
        FDb->DB().Commit();
        // Only Чайка is committed; none of the import's books are.
        QCOMPARE(FDb->CommittedCount(QStringLiteral("Books")), 1);
    }

    // A source that another program holds locked is named as busy, not as damaged.
    void lockedSource() {
        GoodSource(SourcePath());
        TSourceFile holder(SourcePath(), false);
        // The holder keeps an exclusive transaction on the source, so the import cannot read it.
        QVERIFY(holder.Exec(u"BEGIN EXCLUSIVE"_s));
        const QString message = FailingImport();
        QVERIFY2(message.startsWith(QStringLiteral("Файл «source.sqlite» сейчас недоступен: База данных занята "
                                                   "другой программой")),
                 qPrintable(message));
    }

    // The savepoint can undo the import only within its transaction; a progress handler that commits is refused.
    void commitFromTheProgressHandlerIsRefused() {
        GoodSource(SourcePath());
        TDatabaseImport importer(SourcePath());
        // Commits the open transaction from inside the import at step 3.
        importer.SetProgress([&](int step, const QString&) {
            if (step == 3)
                FDb->DB().Commit();
        });
        // Run throws an EImportError instead of going on.
        QVERIFY_THROWS_EXCEPTION(EImportError, importer.Run());
    }
};

TOMELOG_REGISTER_TEST(TestImportSafety)
#include "TestImportSafety.moc"
