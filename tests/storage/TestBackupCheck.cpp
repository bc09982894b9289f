/*
 * Tests backup copies started through a TBackups that is handed a TBackupCheck, so each copy is
 * checked after it is written rather than inside the call. Each test gets a fresh temporary
 * database, then a check object, then a manager built on both. The manager's clock is pinned to a
 * field that the helpers move on by a minute per copy, so copies get distinct timestamped names. A
 * hook that runs before the check lets tests see which thread checks, damage or truncate the
 * unfinished file, throw, or hold the check on semaphores. FCheck->Wait() joins before the files,
 * List() and the Finished signal are inspected.
 */
#include "BackupFiles.h"
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/BackupCheck.h"
#include "storage/BackupCopy.h"
#include "storage/Backups.h"
#include "storage/DBOperations.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <thread>

using namespace Qt::StringLiterals;

// Copies checked on a thread of their own: the check runs there, a copy that fails it goes and takes nothing with
// it, rotation and the next copy wait for it, and so does the end of the run.
class TestBackupCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;
    // Created before FBackups and passed to its constructor as a raw pointer, so it must outlive
    // the manager; cleanup resets them in that order.
    std::unique_ptr<TBackupCheck> FCheck;
    std::unique_ptr<TBackups> FBackups;
    // The only time the clock set in init returns; nothing but the helpers and the tests move it.
    QDateTime FNow;

    TConnection& DB() { return FDb->DB(); }

    // Each call adds an author and count books with one journal entry each, then commits, so later
    // copies and Unchanged() see the new rows.
    void AddBooks(int count) {
        const int author = DBOperations::AddAuthor({u"Толстой"_s, u"Лев"_s, QString()});
        for (int i = 0; i < count; ++i) {
            const int book = DBOperations::AddBook({u"Книга %1"_s.arg(i), QString(), QString(), author});
            DBOperations::AddJournalEntry(book, u"2460000.5"_s, u"2460001.5"_s);
        }
        DB().Commit();
    }

    // A minute later each time, as if the user worked between the copies.
    QString MakeLater(int keep) {
        FNow = FNow.addSecs(60);
        return FBackups->Make(u"вручную"_s, keep);
    }
    // Goes through Start, unlike MakeLater; the returned path names where the copy ends up once
    // its check passes, and tests call FCheck->Wait() before relying on it.
    QString StartLater(int keep) {
        FNow = FNow.addSecs(60);
        return FBackups->Start(u"перед импортом"_s, keep);
    }

    QStringList Names() const {
        QStringList names;
        for (const TBackupEntry& entry : FBackups->List())
            names << QFileInfo(entry.Path).fileName();
        return names;
    }
    // Files in the backup folder whose names contain ".part"; the tests expect none once a check
    // has ended, whatever its outcome.
    QStringList Unfinished() const { return QDir(FBackups->Folder()).entryList({u"*.part*"_s}, QDir::Files); }
    static QString Name(const QString& path) { return QFileInfo(path).fileName(); }

private slots:
    void init() {
        FDb = std::make_unique<TTempDatabase>();
        FCheck = std::make_unique<TBackupCheck>();
        FBackups = std::make_unique<TBackups>(DB(), FCheck.get());
        // Fixed start, so a helper's first copy is stamped a minute later, 20:32:07.
        FNow = QDateTime(QDate(2026, 12, 15), QTime(20, 31, 7));
        // The lambda captures this and reads FNow live, so a test moves the copies' time by
        // changing the field.
        FBackups->SetClock([this] { return FNow; });
    }
    void cleanup() {
        FBackups.reset();
        FCheck.reset();
        FDb.reset();
    }

    // Asserts that the check runs off the test thread, that the copy passes BackupCopy::Check with
    // all 50 books, and that Finished reports the path with an empty problem.
    void copyIsCheckedOnItsOwnThreadThenCounts() {
        AddBooks(50);
        QSignalSpy finished(FCheck.get(), &TBackupCheck::Finished);
        std::thread::id checkedOn;
        FBackups->SetBeforeCheckForTests([&checkedOn](const QString&) { checkedOn = std::this_thread::get_id(); });
        const QString path = StartLater(20);
        FCheck->Wait();
        // A default-constructed id would mean the hook never ran.
        QVERIFY(checkedOn != std::thread::id());
        QVERIFY(checkedOn != std::this_thread::get_id());
        QCOMPARE(BackupCopy::Check(path), QString());
        QCOMPARE(BackupFiles::Count(path, u"Books"_s), 50);
        QCOMPARE(Unfinished(), QStringList());
        // QTRY_COMPARE spins the event loop until the signal arrives, in case it is delivered
        // queued after Wait returns.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), path);
        QCOMPARE(finished.at(0).at(1).toString(), QString());
        // Checked and noted: the next bulk change finds nothing new to copy.
        QVERIFY(FBackups->Unchanged());
        // An empty result means MakeIfChanged made no copy.
        QCOMPARE(FBackups->MakeIfChanged(u"перед импортом"_s, 20), QString());
    }

    // Three ways a started copy fails: its pages damaged, its file cut to half, or the hook
    // throwing EBackupError before the check; cause is a substring the reported problem must
    // contain.
    void failedCheckRemovesTheCopyAndKeepsTheOld_data() {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("damaged pages") << QByteArray("damaged") << u"повреждён"_s;
        QTest::newRow("cut short") << QByteArray("cut") << u"не прошла проверку"_s;
        QTest::newRow("flush fails") << QByteArray("flush") << u"Диск переполнен"_s;
    }
    void failedCheckRemovesTheCopyAndKeepsTheOld() {
        QFETCH(QByteArray, fault);
        QFETCH(QString, cause);
        // 300 books give the file enough pages to damage or halve; the two kept copies and the
        // extra book after them make the started copy a real change.
        AddBooks(300);
        const QString first = MakeLater(2);
        AddBooks(1);
        const QString second = MakeLater(2);
        AddBooks(1);
        // Atomic because the hook writes it on the check thread and the test thread reads it after
        // Wait.
        std::atomic<bool> faulted = false;
        FBackups->SetBeforeCheckForTests([&](const QString& part) {
            if (fault == "flush")
                throw EBackupError(u"Запись «%1» на диск не завершена: Диск переполнен"_s.arg(part));
            if (fault == "damaged")
                faulted = BackupFiles::Damage(part);
            else
                faulted = QFile::resize(part, QFileInfo(part).size() / 2);
        });
        QSignalSpy finished(FCheck.get(), &TBackupCheck::Finished);
        const QString failed = StartLater(2);
        FCheck->Wait();
        // The flush case throws before touching the file, so only the other two must report a
        // fault.
        QVERIFY(faulted || fault == "flush");
        QVERIFY(!QFileInfo::exists(failed));
        QCOMPARE(Unfinished(), QStringList());
        // With keep 2 a counted third copy would have rotated the first out; both old copies stay,
        // newest first, so the failed one removed nothing.
        QCOMPARE(Names(), QStringList({Name(second), Name(first)}));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), failed);
        const QString problem = finished.at(0).at(1).toString();
        QVERIFY2(problem.contains(cause), qPrintable(problem));
        // The failed copy is not the last one: the next bulk change copies again, and that copy counts.
        FBackups->SetBeforeCheckForTests({});
        QVERIFY(!FBackups->Unchanged());
        const QString next = StartLater(2);
        FCheck->Wait();
        QCOMPARE(BackupCopy::Check(next), QString());
        // 300 + 1 + 1 = 302, the books added before the first, second and failed copies.
        QCOMPARE(BackupFiles::Count(next, u"Books"_s), 302);
        // This copy passed, so keep 2 now rotates the first out.
        QCOMPARE(Names(), QStringList({Name(next), Name(second)}));
    }

    void rotationWaitsForTheCheck() {
        const QString old = MakeLater(1);
        AddBooks(1);
        // Handshake: the hook signals checking and then blocks on mayCheck, holding the check
        // thread mid-check until the test lets it go.
        QSemaphore checking;
        QSemaphore mayCheck;
        FBackups->SetBeforeCheckForTests([&](const QString&) {
            checking.release();
            mayCheck.acquire();
        });
        const QString made = StartLater(1);
        // Waits up to 10 s for the check to begin; on a timeout the hook would still be blocked.
        QVERIFY(checking.tryAcquire(1, 10000));
        // Not yet checked: the old copy is the only one that counts, and it stays.
        QVERIFY(QFileInfo::exists(old));
        QVERIFY(!QFileInfo::exists(made));
        // While checked, the new copy exists only under its final name plus ".part".
        QCOMPARE(Unfinished(), QStringList({Name(made) + u".part"_s}));
        mayCheck.release();
        FCheck->Wait();
        // Only after the check does keep 1 take the old copy away.
        QCOMPARE(Names(), QStringList({Name(made)}));
    }

    void nextCopyWaitsForTheRunningCheck() {
        AddBooks(20);
        // The 300 ms sleep keeps the first check running while the second copy starts.
        FBackups->SetBeforeCheckForTests([](const QString&) { QThread::msleep(300); });
        const QString first = StartLater(20);
        FBackups->SetBeforeCheckForTests({});
        AddBooks(1);
        // Its unfinished file is no leftover of a killed run while its check goes on.
        const QString second = StartLater(20);
        FCheck->Wait();
        QCOMPARE(Names(), QStringList({Name(second), Name(first)}));
        QCOMPARE(BackupCopy::Check(first), QString());
        // 20 + 1 books: the second copy holds the book added after the first.
        QCOMPARE(BackupFiles::Count(second, u"Books"_s), 21);
    }

    // Destroys the manager and the check while a slow check runs; the copy must end complete and
    // noted in ".last", with no unfinished file left.
    void endOfRunWaitsForTheCheck() {
        AddBooks(20);
        FBackups->SetBeforeCheckForTests([](const QString&) { QThread::msleep(300); });
        const QString path = StartLater(20);
        FBackups.reset();
        FCheck.reset();
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(BackupCopy::Check(path), QString());
        QVERIFY(QFileInfo::exists(QFileInfo(path).absolutePath() + u"/.last"_s));
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({u"*.part*"_s}, QDir::Files), QStringList());
    }
};

// Registers the class with the project's test registry; the moc include follows because a Q_OBJECT
// class is declared in a .cpp.
TOMELOG_REGISTER_TEST(TestBackupCheck)
#include "TestBackupCheck.moc"
