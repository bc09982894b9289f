/*
 * Tests TBackups used without a check object, so each Make returns a finished copy that can be
 * read at once. The tests cover naming copies from the clock and a reason, parsing such names
 * back, deciding whether anything changed since the last copy, rotating to a keep count, leaving
 * everything in place when a copy or its folder fails, daily copies, BackupCopy::Check's refusals,
 * and restore. Each test starts from a fresh temporary database and a manager whose clock returns
 * FNow. MakeLater moves that clock on a minute before each copy. Results are read through List(),
 * folder listings and the BackupFiles and BackupCopy helpers that open copy files directly.
 */
#include "BackupFiles.h"
#include "FileBytes.h"
#include "FileSizeLimit.h"
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/BackupCopy.h"
#include "storage/Backups.h"
#include "storage/DBOperations.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <sqlite3.h>

class TestBackups : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;
    // Built with the connection only, unlike the checked manager in TestBackupCheck.
    std::unique_ptr<TBackups> FBackups;
    QDateTime FNow;

    TConnection& DB() { return FDb->DB(); }

    // Each book gets one journal entry, so Books and ReadList counts stay equal; the commit makes
    // the rows count as a change for Unchanged().
    void AddBooks(int count) {
        const int author = DBOperations::AddAuthor({QStringLiteral("Толстой"), QStringLiteral("Лев"), QString()});
        for (int i = 0; i < count; ++i) {
            const int book = DBOperations::AddBook({QStringLiteral("Книга %1").arg(i), QString(), QString(), author});
            DBOperations::AddJournalEntry(book, QStringLiteral("2460000.5"), QStringLiteral("2460001.5"));
        }
        DB().Commit();
    }

    // File names in the order List() returns them, which the rotation test expects to be newest
    // first.
    QStringList FileNames() const {
        QStringList names;
        for (const TBackupEntry& entry : FBackups->List())
            names << QFileInfo(entry.Path).fileName();
        return names;
    }

    // The clock of the copies moves on a minute per copy, as if the user worked between them.
    QString MakeLater(const QString& reason, int keep) {
        FNow = FNow.addSecs(60);
        return FBackups->Make(reason, keep);
    }

private slots:
    void init() {
        FDb = std::make_unique<TTempDatabase>();
        FBackups = std::make_unique<TBackups>(DB());
        // Fixed start; the expected names below carry this 20-31-07 stamp.
        FNow = QDateTime(QDate(2026, 12, 15), QTime(20, 31, 7));
        FBackups->SetClock([this] { return FNow; });
    }
    void cleanup() {
        FBackups.reset();
        FDb.reset();
    }

    void copyIsNamedCheckedAndHoldsTheData() {
        AddBooks(3);
        // Made without MakeLater, so the copy carries the unmoved start time in its name.
        const QString path = FBackups->Make(QStringLiteral("перед импортом"), 20);
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("2026-12-15 20-31-07 перед импортом.sqlite"));
        // Copies go into a "Backups" folder beside the database file.
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(FDb->Path()).absolutePath() + QStringLiteral("/Backups"));
        QCOMPARE(BackupCopy::Check(path), QString());
        QCOMPARE(BackupFiles::Count(path, QStringLiteral("Books")), 3);
        QCOMPARE(BackupFiles::Count(path, QStringLiteral("ReadList")), 3);
        // Contents counts books and journal entries: three of each here, since every book got one
        // entry.
        const BackupCopy::TContents contents = BackupCopy::Contents(path);
        QCOMPARE(contents.Books, 3);
        QCOMPARE(contents.Journal, 3);
        // Nothing but the copy and its note is left in the folder.
        QCOMPARE(QDir(FBackups->Folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral(".last"), QFileInfo(path).fileName()}));
        // The connection is left as the rule wants it: no transaction while idle.
        QVERIFY(!DB().InTransaction());
    }

    // Two copies in the same clock second: the second name gains " (2)" before the extension
    // instead of overwriting the first.
    void copiesOfTheSameSecondGetTheirOwnNames() {
        const QString first = FBackups->Make(QStringLiteral("вручную"), 20);
        const QString second = FBackups->Make(QStringLiteral("вручную"), 20);
        QVERIFY(first != second);
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("2026-12-15 20-31-07 вручную (2).sqlite"));
        QCOMPARE(FBackups->List().size(), 2);
    }

    // A copy name needs a valid date and time, a reason and the plain ".sqlite" ending; the " (2)"
    // counter is read back as part of the reason.
    void namesParsed_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isCopy");
        QTest::addColumn<QString>("reason");
        QTest::newRow("copy") << "2026-12-15 20-31-07 перед импортом.sqlite" << true << "перед импортом";
        QTest::newRow("same second") << "2026-12-15 20-31-07 вручную (2).sqlite" << true << "вручную (2)";
        QTest::newRow("unfinished") << "2026-12-15 20-31-07 вручную.sqlite.part" << false << "";
        QTest::newRow("no reason") << "2026-12-15 20-31-07.sqlite" << false << "";
        QTest::newRow("impossible date") << "2026-13-45 20-31-07 вручную.sqlite" << false << "";
        QTest::newRow("other file") << "DB.sqlite" << false << "";
    }
    void namesParsed() {
        QFETCH(QString, name);
        QFETCH(bool, isCopy);
        QFETCH(QString, reason);
        // Each file holds one byte, so the accepted rows show that Parse goes by the name and does
        // not open the file as a database.
        const QString path = QDir(FDb->Folder()).filePath(name);
        QVERIFY(FileBytes::Write(path, "x"));
        const auto entry = TBackupEntry::Parse(QFileInfo(path));
        QCOMPARE(entry.has_value(), isCopy);
        if (isCopy)
            QCOMPARE(entry->Reason, reason);
    }

    // After a copy, MakeIfChanged makes nothing until a committed change; a read in between does
    // not count as one.
    void nothingChangedMeansNoCopy() {
        AddBooks(1);
        QVERIFY(!FBackups->Make(QStringLiteral("вручную"), 20).isEmpty());
        QVERIFY(FBackups->Unchanged());
        QCOMPARE(FBackups->MakeIfChanged(QStringLiteral("перед импортом"), 20), QString());
        // Reading changes nothing either.
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 1);
        QVERIFY(FBackups->Unchanged());
        AddBooks(1);
        QVERIFY(!FBackups->Unchanged());
        const QString path = FBackups->MakeIfChanged(QStringLiteral("перед импортом"), 20);
        // The copy made after the second change holds both books.
        QCOMPARE(BackupFiles::Count(path, QStringLiteral("Books")), 2);
    }

    // Uncommitted work counts as a change until it is rolled back; deleting the last copy's file
    // also makes the library count as changed.
    void uncommittedWorkOrMissingLastCopyMeansChanged() {
        const QString path = FBackups->Make(QStringLiteral("вручную"), 20);
        DBOperations::AddAuthor({QStringLiteral("Чехов"), QString(), QString()});
        QVERIFY(!FBackups->Unchanged());
        DB().Rollback();
        QVERIFY(FBackups->Unchanged());
        QVERIFY(QFile::remove(path));
        QVERIFY(!FBackups->Unchanged());
    }

    // keep is the number of copies rotation leaves; 0 turns rotation off.
    void rotationKeepsTheNewest_data() {
        QTest::addColumn<int>("keep");
        QTest::addColumn<int>("made");
        QTest::addColumn<int>("left");
        QTest::newRow("under the limit") << 20 << 3 << 3;
        QTest::newRow("at the limit") << 3 << 3 << 3;
        QTest::newRow("over the limit") << 3 << 6 << 3;
        QTest::newRow("keep one") << 1 << 4 << 1;
        QTest::newRow("off removes nothing") << 0 << 4 << 4;
    }
    void rotationKeepsTheNewest() {
        QFETCH(int, keep);
        QFETCH(int, made);
        QFETCH(int, left);
        QStringList names;
        for (int i = 0; i < made; ++i)
            names.prepend(QFileInfo(MakeLater(QStringLiteral("вручную"), keep)).fileName());
        QCOMPARE(FileNames(), names.mid(0, left));
    }

    // A .sqlite file whose name does not parse as a copy is neither listed nor rotated, even with
    // keep 1.
    void rotationLeavesOtherFiles() {
        QDir().mkpath(FBackups->Folder());
        const QString mine = QDir(FBackups->Folder()).filePath(QStringLiteral("мои заметки.sqlite"));
        QVERIFY(FileBytes::Write(mine, "x"));
        for (int i = 0; i < 3; ++i)
            MakeLater(QStringLiteral("вручную"), 1);
        QVERIFY(QFileInfo::exists(mine));
        QCOMPARE(FBackups->List().size(), 1);
    }

    // With the clock set back a day, the new copy has the oldest name, yet it survives keep 2 and
    // an earlier copy is removed instead.
    void newCopyStaysWhenTheClockWentBack() {
        MakeLater(QStringLiteral("вручную"), 2);
        MakeLater(QStringLiteral("вручную"), 2);
        FNow = FNow.addDays(-1);
        const QString made = FBackups->Make(QStringLiteral("вручную"), 2);
        QVERIFY(QFileInfo::exists(made));
        QCOMPARE(FBackups->List().size(), 2);
    }

    void failedCopyRemovesNothing() {
        // 200 books make the copy larger than the 4096-byte limit set below.
        AddBooks(200);
        const QString first = MakeLater(QStringLiteral("вручную"), 1);
        FNow = FNow.addSecs(60);
        {
            // A disk that fills up while the copy is written.
            TFileSizeLimit limit(4096);
            QVERIFY_THROWS_EXCEPTION(EBackupError, FBackups->Make(QStringLiteral("вручную"), 1));
        }
        // With keep 1, a failed copy must not have rotated out the only good one.
        QCOMPARE(FileNames(), QStringList({QFileInfo(first).fileName()}));
        QCOMPARE(QDir(FBackups->Folder()).entryList({QStringLiteral("*.part*")}, QDir::Files), QStringList());
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 200);
    }

    // A plain file at the folder's path makes the folder impossible to create; the error must name
    // the folder with native separators.
    void folderThatCannotBeMadeIsNamed() {
        QVERIFY(FileBytes::Write(FBackups->Folder(), "not a folder"));
        try {
            FBackups->Make(QStringLiteral("вручную"), 20);
            QFAIL("a copy was reported in a folder that is a file");
        } catch (const EBackupError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(FBackups->Folder())), qPrintable(e.message()));
        }
    }

    // Trace: keep 0 makes nothing; the first daily copy is made at 20:31:07; an hour later on the
    // same day, with a change, nothing; a day later, a copy; another day with no change, nothing;
    // two copies in all.
    void dailyCopyOncePerDayAndOnlyAfterChanges() {
        QCOMPARE(FBackups->MakeDaily(0), QString());
        QVERIFY(FBackups->List().isEmpty());
        const QString first = FBackups->MakeDaily(20);
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("2026-12-15 20-31-07 ежедневная.sqlite"));
        AddBooks(1);
        FNow = FNow.addSecs(3600);
        QCOMPARE(FBackups->MakeDaily(20), QString());
        FNow = FNow.addDays(1);
        QVERIFY(!FBackups->MakeDaily(20).isEmpty());
        FNow = FNow.addDays(1);
        QCOMPARE(FBackups->MakeDaily(20), QString());
        QCOMPARE(FBackups->List().size(), 2);
    }

    // cause is a substring the problem text must contain; "cut short" has none, so only the path
    // is required.
    void checkRefusesByName_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing") << QByteArray("missing") << "нет";
        QTest::newRow("text file") << QByteArray("text") << "не является базой данных";
        QTest::newRow("foreign database") << QByteArray("foreign") << "не база данных Tomelog";
        QTest::newRow("damaged pages") << QByteArray("damaged") << "повреждён";
        QTest::newRow("cut short") << QByteArray("cut") << "";
        QTest::newRow("folder") << QByteArray("folder") << "папка";
    }
    void checkRefusesByName() {
        QFETCH(QByteArray, kind);
        QFETCH(QString, cause);
        AddBooks(300);
        const QString path = QDir(FDb->Folder()).filePath(QStringLiteral("чужой файл.sqlite"));
        if (kind == "text") {
            QVERIFY(FileBytes::Write(path, QByteArray("Это не база данных, а текст.\n").repeated(200)));
        } else if (kind == "foreign") {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE TABLE Books(x); CREATE TABLE Notes(y)", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        } else if (kind == "damaged" || kind == "cut") {
            BackupCopy::CopyFile(FDb->Path(), path);
            // The copied library must be over 8 × 4096 bytes before it is damaged or halved.
            QVERIFY(QFileInfo(path).size() > 8 * 4096);
            if (kind == "damaged")
                QVERIFY(BackupFiles::Damage(path));
            else
                QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        }
        const QString problem = BackupCopy::Check(path);
        // Every refusal names the file with native separators.
        QVERIFY2(problem.contains(QDir::toNativeSeparators(path)), qPrintable(problem));
        QVERIFY2(problem.contains(cause), qPrintable(problem));
    }

    // 20:31:07 + 60 s names the copy 20:32:07; another 60 s names the copy kept before the restore
    // 20:33:07.
    void restoreBringsBackADeletedAuthorWithBooksAndJournal() {
        AddBooks(4);
        const QString copy = MakeLater(QStringLiteral("перед удалением автора"), 20);
        const int author = FDb->Scalar(QStringLiteral("SELECT ROWID FROM Authors")).toInt();
        // Deleting the author also removed its books and their journal, as the counts below show.
        DBOperations::DeleteRow(QStringLiteral("Authors"), author, true);
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 0);
        QCOMPARE(FDb->Count(QStringLiteral("ReadList")), 0);
        FNow = FNow.addSecs(60);
        const QString saved = FBackups->Restore(copy, 20);
        QVERIFY(DB().Connected());
        QCOMPARE(FDb->Count(QStringLiteral("Authors")), 1);
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 4);
        QCOMPARE(FDb->Count(QStringLiteral("ReadList")), 4);
        // The library as it was before the restore is kept too.
        QCOMPARE(QFileInfo(saved).fileName(), QStringLiteral("2026-12-15 20-33-07 перед восстановлением.sqlite"));
        QCOMPARE(BackupFiles::Count(saved, QStringLiteral("Books")), 0);
        // The reopened connection writes with its rules (the cascades need foreign keys).
        DBOperations::DeleteRow(QStringLiteral("Authors"), author, true);
        QCOMPARE(FDb->CommittedCount(QStringLiteral("ReadList")), 0);
        // No ".restoring" file may remain beside the database after a restore.
        QVERIFY(!QFileInfo::exists(FDb->Path() + QStringLiteral(".restoring")));
    }

    // Two copies with keep 2: the copy made before the restore rotates out the oldest, which is
    // the one being restored, yet its 2 books still come back.
    void restoreOfTheOldestCopyWhenTheFolderIsFull() {
        AddBooks(2);
        const QString oldest = MakeLater(QStringLiteral("вручную"), 2);
        AddBooks(1);
        MakeLater(QStringLiteral("вручную"), 2);
        AddBooks(1);
        FNow = FNow.addSecs(60);
        FBackups->Restore(oldest, 2);
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 2);
        QVERIFY(!QFileInfo::exists(oldest));
    }

    void restoreRefusesABadCopyAndKeepsTheLibrary_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("damagedCopy");
        // Text that begins like an SQLite header, an empty file, and a real copy with damaged
        // pages.
        QTest::newRow("text") << QByteArray("SQLite format 3 — нет, просто текст").repeated(300) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("damaged copy") << QByteArray() << true;
    }
    void restoreRefusesABadCopyAndKeepsTheLibrary() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, damagedCopy);
        AddBooks(2);
        QDir().mkpath(FBackups->Folder());
        // The name parses as a copy dated before the clock, so the file lists as a copy.
        const QString bad = QDir(FBackups->Folder()).filePath(QStringLiteral("2026-12-01 10-00-00 вручную.sqlite"));
        if (damagedCopy) {
            BackupCopy::CopyFile(FDb->Path(), bad);
            QVERIFY(BackupFiles::Damage(bad));
        } else {
            QVERIFY(FileBytes::Write(bad, bytes));
        }
        try {
            FBackups->Restore(bad, 20);
            QFAIL("a bad copy was restored");
        } catch (const EBackupError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(bad)), qPrintable(e.message()));
        }
        QVERIFY(DB().Connected());
        QCOMPARE(FDb->Count(QStringLiteral("Books")), 2);
        // Only the bad file is listed: a refused restore keeps no copy of the library taken before
        // it.
        QCOMPARE(FBackups->List().size(), 1);
    }
};

// Registers the class with the project's test registry.
TOMELOG_REGISTER_TEST(TestBackups)
#include "TestBackups.moc"
