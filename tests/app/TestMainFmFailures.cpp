/*
 * Qt Test cases that start the main window on a database it cannot use, or with unusable folders,
 * and check that each problem is reported once, that files stay as they were, and that the window
 * can still be closed. Each test prepares the database file directly, either as raw bytes or
 * through WriteLibrary. StartAndReactivate then creates the window and reactivates it several
 * times, so a check that runs on every activation must still report only once. Messages are read
 * from the fixture's record of shown dialogs, and any folder overrides are reset before the checks
 * run.
 */
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "app/MainFm.h"
#include "app/MainFmActions.h"
#include "extras/AboutFm.h"
#include "shell/DataFolder.h"
#include "storage/Backups.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

// The main window over a database it cannot use, and closing it at the wrong moment: each failure is told once,
// the window stays usable and the program can be left.
class TestMainFmFailures : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    std::unique_ptr<TMainFm> FMain;

    // Overwrites the database file and returns true only if the file opened and every byte was
    // written; an empty array therefore counts as written.
    static bool WriteFile(const QByteArray& bytes) {
        QFile file(DataFolder::DatabasePath());
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // A file that cannot be opened reads as empty, just like an empty file.
    static QByteArray ReadFile() {
        QFile file(DataFolder::DatabasePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A real database of the program with enough rows to span many pages.
    void WriteLibrary(int books) {
        // Each book carries 400 characters of text, so 300 books make a file over 64 KiB; the
        // author -1 leaves each book without one.
        TConnection& db = FFixture->DM().DB;
        db.SetDatabaseName(DataFolder::DatabasePath());
        DBOperations::OpenDatabase();
        for (int i = 0; i < books; ++i) {
            const int book = DBOperations::AddBook(
                {QStringLiteral("Книга %1").arg(i), QString(400, QChar(u'ж')), QStringLiteral("5"), -1});
            DBOperations::AddJournalEntry(book, QStringLiteral("2460310.5"), QStringLiteral("NULL"));
        }
        db.Commit();
        db.Close();
    }

    // With times 0 the window is only shown. Each further round clears the active window,
    // activates the main one again and waits until it is active.
    void StartAndReactivate(int times) {
        FMain = std::make_unique<TMainFm>();
        QVERIFY(TWindowFixture::Show(*FMain));
        for (int i = 0; i < times; ++i) {
            QApplication::setActiveWindow(nullptr);
            QApplication::setActiveWindow(FMain.get());
            QVERIFY(QTest::qWaitForWindowActive(FMain.get()));
        }
    }

    // The texts of every dialog the fixture recorded, in order.
    QStringList Shown() const {
        QStringList texts;
        for (const auto& shown : FFixture->Dialogs().ShownDialogs())
            texts << shown.Text;
        return texts;
    }

private slots:
    void init() { FFixture = std::make_unique<TWindowFixture>(TWindowFixture::Database::ModuleOnly); }

    void cleanup() {
        FMain.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    // Three files that are not the program's database: an empty one, 8192 identical bytes, and a
    // line of text.
    void foreignFileIsNamedOnceAndLeftAlone_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("random bytes") << QByteArray(8192, '\x5a');
        QTest::newRow("text file") << QByteArray("Война и мир;Толстой\n");
    }

    void foreignFileIsNamedOnceAndLeftAlone() {
        QFETCH(QByteArray, bytes);
        QVERIFY(WriteFile(bytes));
        // Even after three reactivations there must be exactly one message naming the file.
        StartAndReactivate(3);
        const QStringList shown = Shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].contains(QStringLiteral("«DB.sqlite» не является базой данных Tomelog")),
                 qPrintable(shown[0]));
        // The file is neither rewritten nor replaced.
        QCOMPARE(ReadFile(), bytes);
        // The window still answers its keys, and quitting works.
        QTest::keyClick(FMain.get(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!FMain->isVisible());
    }

    void damagedPagesAreReportedOnce() {
        WriteLibrary(300);
        QFile file(DataFolder::DatabasePath());
        QVERIFY(file.size() > 64 * 1024);
        // Truncating to a third cuts into the pages; a 192 KiB file, for example, would keep 64
        // KiB.
        QVERIFY(file.resize(file.size() / 3));
        StartAndReactivate(3);
        QCOMPARE(Shown().size(), 1);
        QTest::keyClick(FMain.get(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!FMain->isVisible());
    }

    void lockedDatabaseIsReportedOnce() {
        WriteLibrary(3);
        sqlite3* other = nullptr;
        // A second SQLite connection holds an exclusive transaction, so the file stays locked
        // through start and all three reactivations.
        QCOMPARE(sqlite3_open(DataFolder::DatabasePath().toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        StartAndReactivate(3);
        // The lock is released before the checks, so a failing check cannot leave the file locked.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QVERIFY2(Shown().size() == 1, qPrintable(Shown().join(QStringLiteral(" | "))));
        // The message may carry SQLite's own word or the program's Russian wording.
        QVERIFY2(Shown()[0].contains(QStringLiteral("locked")) ||
                     Shown()[0].contains(QStringLiteral("другой программ")),
                 qPrintable(Shown()[0]));
    }

    // Without a data folder nothing is remembered, and nothing is said about it either.
    void startsQuietlyWithoutADataFolder() {
        QTemporaryDir bare;
        // An empty temporary folder used as the executable folder leaves no data folder to use.
        DataFolder::SetExecutableFolderForTests(bare.path());
        StartAndReactivate(2);
        FMain->close();
        // The fixture's folder is restored before any check can return early.
        DataFolder::SetExecutableFolderForTests(FFixture->Folder().ProgramFolder());
        QVERIFY2(Shown().isEmpty(), qPrintable(Shown().join(QStringLiteral(" | "))));
        QVERIFY(!QFile::exists(DataFolder::LogPath()));
        QVERIFY(!QFile::exists(bare.filePath(QStringLiteral("Data"))));
    }

    // An installed program whose user data folder cannot be made (a file stands in its way): the folder is named
    // once with what to do, no database appears anywhere, and adding says why it cannot be done.
    void unusableDataFolderIsNamedAndAddingSaysWhy() {
        // Builds an install tree with the executable in usr/bin and reports under usr/share. A
        // plain file sits at home/.local/share, which keeps the user data folder from being
        // created.
        QTemporaryDir install;
        QVERIFY(QDir(install.path()).mkpath(QStringLiteral("usr/bin")));
        QVERIFY(QDir(install.path()).mkpath(QStringLiteral("usr/share/tomelog/Reports")));
        QVERIFY(QDir(install.path()).mkpath(QStringLiteral("home/.local")));
        QFile blocker(install.filePath(QStringLiteral("home/.local/share")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString start = QDir::currentPath();
        // The working folder's entries before start; they are compared at the end to show nothing
        // was written there.
        const QStringList before = QDir(start).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        DataFolder::SetExecutableFolderForTests(install.filePath(QStringLiteral("usr/bin")));
        DataFolder::SetUserFoldersForTests(install.filePath(QStringLiteral("home/.local/share")),
                                           install.filePath(QStringLiteral("home/.config")));
        // With the data folder unusable, this move must leave the working folder as it was.
        DataFolder::MoveToDataFolder();

        StartAndReactivate(2);
        // Ctrl+N asks to add an entry, which raises the second message.
        QTest::keyClick(FMain.get(), Qt::Key_N, Qt::ControlModifier);
        FMain->close();
        // The overrides are cleared before the checks, so a failing check cannot leave them set
        // for later tests.
        DataFolder::SetUserFoldersForTests(QString(), QString());
        DataFolder::SetExecutableFolderForTests(FFixture->Folder().ProgramFolder());

        const QStringList shown = Shown();
        const QString folder =
            QStringLiteral("«%1»").arg(install.filePath(QStringLiteral("home/.local/share/Tomelog")));
        QVERIFY2(shown.size() == 2, qPrintable(shown.join(QStringLiteral(" | "))));
        QVERIFY2(shown[0].contains(folder) && shown[0].contains(QStringLiteral("Проверьте права")),
                 qPrintable(shown[0]));
        QVERIFY2(shown[1].contains(QStringLiteral("Действие невозможно")) && shown[1].contains(folder),
                 qPrintable(shown[1]));
        // No connection is open, and no config folder was created.
        QVERIFY(!FFixture->DM().DB.Connected());
        QCOMPARE(QDir::currentPath(), start);
        QCOMPARE(QDir(start).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
        QVERIFY(!QFileInfo::exists(install.filePath(QStringLiteral("home/.config/Tomelog"))));
    }

    // Closing the main window under an open modal dialog would leave the dialog's loop running with no window
    // to come back to: the window stays until the dialog is answered.
    void failedBackupCheckIsToldWithoutABox() {
        WriteLibrary(1);
        StartAndReactivate(0);
        // The copy's name only has to appear in the status text; the file itself never needs to
        // exist.
        const QString copy = QDir(TBackups::FolderOf(DataFolder::DatabasePath()))
                                 .filePath(QStringLiteral("2026-12-15 20-31-07 перед импортом.sqlite"));
        const QString problem = QStringLiteral("Резервная копия не прошла проверку: файл повреждён");
        // The change it was made for went on: the user is told in the status bar, and nothing stops the work.
        emit FFixture->DM().BackupCheck.Finished(copy, problem);
        const QString told = FMain->MessagePanel->text();
        QVERIFY2(told.contains(QStringLiteral("2026-12-15 20-31-07 перед импортом")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("не прошла проверку")), qPrintable(told));
        QCOMPARE(Shown(), QStringList());
        QFile log(QDir(FFixture->Folder().ProgramFolder()).filePath(QStringLiteral("log.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(problem));
        // A copy that passed is no news.
        emit FFixture->DM().BackupCheck.Finished(copy, QString());
        // The status text stays as it was.
        QCOMPARE(FMain->MessagePanel->text(), told);
    }

    void doesNotCloseUnderAnOpenDialog() {
        WriteLibrary(1);
        StartAndReactivate(0);
        bool visibleAfterClose = false;
        // The About box runs modally, so this timer runs inside its loop. The main window must
        // stay visible when closed there; the box is then closed so that trigger returns.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            FMain->close();
            visibleAfterClose = FMain->isVisible();
            modal->close();
        });
        FMain->Actions->ShowAbout->trigger();
        QVERIFY(visibleAfterClose);
        // With no dialog open, close hides the window.
        FMain->close();
        QVERIFY(!FMain->isVisible());
    }
};

// Registers the class with the project's test runner.
TOMELOG_REGISTER_TEST(TestMainFmFailures)
#include "TestMainFmFailures.moc"
