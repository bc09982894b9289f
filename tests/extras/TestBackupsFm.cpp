/*
 * Drives the backups window against a fresh TWindowFixture database, filling it with authors,
 * books and journal entries and making copies through TBackups with a test clock. Dialog answers
 * are queued in the fixture before the click that raises them. The tests then read back table
 * rows, status text, shown dialogs and committed counts. Open builds the window anew, so each test
 * creates its data and copies first; cleanup drops the window before finishing the fixture.
 */
#include "BackupFiles.h"
#include "FileBytes.h"
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "extras/BackupsFm.h"
#include "output/ListWindow.h"
#include "shell/HelpLauncher.h"
#include "storage/Backups.h"
#include "storage/DBOperations.h"
#include "storage/DataSet.h"
#include "storage/SQLGen.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// The backups window: what it lists, a copy on request, and restoring one as a user does it.
class TestBackupsFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    std::unique_ptr<TBackupsFm> FForm;
    // Clock handed to TBackups: init sets it and MakeCopy moves it sixty seconds forward before
    // each copy, so a test's first and second copies are stamped one and two minutes after that
    // start.
    QDateTime FNow;

    TConnection& DB() { return FFixture->Db().DB(); }

    // An author with books and journal entries, committed.
    int AddAuthorWithBooks(const QString& surname, int books) {
        const int author = DBOperations::AddAuthor({surname, QString(), QString()});
        for (int i = 0; i < books; ++i) {
            const int book =
                DBOperations::AddBook({QStringLiteral("%1 %2").arg(surname).arg(i), QString(), QString(), author});
            // One journal entry per book, with a fixed start value and NULL as its end, so the
            // book and entry counts rise together.
            DBOperations::AddJournalEntry(book, QStringLiteral("2460000.5"), QStringLiteral("NULL"));
        }
        // Committed so that the copy made next and the committed counts the tests check both
        // include these rows.
        DB().Commit();
        return author;
    }

    QString MakeCopy(const QString& reason) {
        TBackups backups(DB());
        FNow = FNow.addSecs(60);
        backups.SetClock([this] { return FNow; });
        return backups.Make(reason, 20);
    }

    QStringList Row(int row) const {
        QStringList cells;
        for (int column = 0; column < FForm->BackupsTb->columnCount(); ++column)
            cells << FForm->BackupsTb->item(row, column)->text();
        return cells;
    }

    void Open() {
        FForm = std::make_unique<TBackupsFm>();
        QVERIFY(TWindowFixture::Show(*FForm));
    }

private slots:
    void init() {
        FFixture = std::make_unique<TWindowFixture>();
        FNow = QDateTime(QDate(2026, 12, 15), QTime(20, 31, 7));
    }

    void cleanup() {
        FForm.reset();
        // Clears the opener that openFolderShowsTheCopiesFolder installs.
        HelpLauncher::SetOpenerForTests({});
        FFixture->Finish();
        FFixture.reset();
    }

    void listsCopiesNewestFirstWithWhatTheyHold() {
        AddAuthorWithBooks(QStringLiteral("Толстой"), 2);
        MakeCopy(QStringLiteral("ежедневная"));
        AddAuthorWithBooks(QStringLiteral("Чехов"), 3);
        MakeCopy(QStringLiteral("перед импортом"));
        Open();
        QCOMPARE(FForm->windowTitle(), QStringLiteral("Резервные копии"));
        QCOMPARE(FForm->BackupsTb->rowCount(), 2);
        const QStringList newest = Row(0);
        // The newest copy is the second one made, two minutes after the start time set in init.
        QCOMPARE(newest.at(0), QStringLiteral("15.12.2026 20:33:07"));
        QCOMPARE(newest.mid(1, 1), QStringList({u"перед импортом"_s}));
        QVERIFY2(newest.at(2).endsWith(QStringLiteral(" КБ")), qPrintable(newest.at(2)));
        // The columns from the fourth on hold the book and journal-entry counts: 2 + 3 = 5 books,
        // one entry each.
        QCOMPARE(newest.mid(3), QStringList({u"5"_s, u"5"_s}));
        // The older copy holds only Tolstoy's 2 books and 2 entries.
        QCOMPARE(Row(1).mid(3), QStringList({u"2"_s, u"2"_s}));
        QVERIFY(FForm->FolderLbl->text().contains(QDir::toNativeSeparators(TBackups(DB()).Folder())));
        QVERIFY(FForm->RestoreBtn->isEnabled());
    }

    void emptyFolderLeavesNothingToRestore() {
        Open();
        QCOMPARE(FForm->BackupsTb->rowCount(), 0);
        QVERIFY(!FForm->RestoreBtn->isEnabled());
        QVERIFY(FForm->CreateBtn->isEnabled());
    }

    void createMakesACopyOnRequest() {
        AddAuthorWithBooks(QStringLiteral("Толстой"), 1);
        Open();
        FForm->CreateBtn->click();
        // Made at once, listed when its check on the other thread passed.
        QVERIFY2(FForm->StatusLbl->text().contains(QStringLiteral("проверяется")),
                 qPrintable(FForm->StatusLbl->text()));
        QTRY_COMPARE(FForm->BackupsTb->rowCount(), 1);
        // A copy made from the button carries the reason "вручную".
        QCOMPARE(BackupFiles::Reasons(DB()), QStringList({u"вручную"_s}));
        QCOMPARE(Row(0).at(1), QStringLiteral("вручную"));
        QVERIFY(FForm->StatusLbl->text().startsWith(QStringLiteral("Копия создана: ")));
        // Asked for, a copy is made even when nothing changed since the last.
        FForm->CreateBtn->click();
        QTRY_COMPARE(FForm->BackupsTb->rowCount(), 2);
    }

    void restoreBringsBackADeletedAuthorWithBooksAndJournal() {
        const int tolstoy = AddAuthorWithBooks(QStringLiteral("Толстой"), 3);
        AddAuthorWithBooks(QStringLiteral("Чехов"), 1);
        MakeCopy(QStringLiteral("перед удалением автора"));
        DBOperations::DeleteRow(QStringLiteral("Authors"), tolstoy, true);
        // The deletion cascades: of 4 books, only Chekhov's 1 stays committed.
        QCOMPARE(FFixture->Db().CommittedCount(u"Books"_s), 1);
        // A window's query open before the restore must read again afterwards.
        TDataSet open(DB());
        open.SetSQL(QStringLiteral("SELECT * FROM Books"));
        open.Open();
        Open();
        // Answer 0 is "Восстановить", the first button of the question the restore asks.
        FFixture->Dialogs().AnswerQuestion(0);
        FForm->RestoreBtn->click();
        const auto& asked = FFixture->Dialogs().ShownDialogs().at(0);
        QCOMPARE(asked.Caption, QStringLiteral("Восстановление"));
        QVERIFY2(asked.Text.contains(QStringLiteral("перед удалением автора")), qPrintable(asked.Text));
        QVERIFY2(asked.Text.contains(QStringLiteral("книг: 4, записей журнала: 4")), qPrintable(asked.Text));
        QCOMPARE(asked.Buttons, QStringList({u"Восстановить"_s, u"Отмена"_s}));
        // "Отмена" is the default button, so confirming with Enter alone does not restore.
        QCOMPARE(asked.DefaultButton, 1);
        // The two authors and the four books and entries the copy held are back.
        QCOMPARE(FFixture->Db().CommittedCount(u"Authors"_s), 2);
        QCOMPARE(FFixture->Db().CommittedCount(u"Books"_s), 4);
        QCOMPARE(FFixture->Db().CommittedCount(u"ReadList"_s), 4);
        QVERIFY(!open.Active());
        open.Open();
        QCOMPARE(open.RecordCount(), 4);
        // The work tables of the lists window are back.
        QCOMPARE(FFixture->Db().Count(QStringLiteral("Lists_move")), 0);
        const QStringList summary = FFixture->Dialogs().ShownTexts(QStringLiteral("message"));
        QCOMPARE(summary.size(), 1);
        QVERIFY2(summary.first().contains(QStringLiteral("книг 4, записей журнала 4")), qPrintable(summary.first()));
        // Before restoring, the window made a copy of the current state; it is the newest copy and
        // holds the single book left after the deletion.
        QCOMPARE(BackupFiles::Reasons(DB()), QStringList({u"перед восстановлением"_s, u"перед удалением автора"_s}));
        QCOMPARE(BackupFiles::Count(BackupFiles::Made(DB()).first().Path, QStringLiteral("Books")), 1);
        QCOMPARE(FForm->BackupsTb->rowCount(), 2);
    }

    void restoreReadsTheWindowsOnScreenAgain() {
        const int tolstoy = AddAuthorWithBooks(QStringLiteral("Толстой"), 3);
        MakeCopy(QStringLiteral("перед удалением автора"));
        DBOperations::DeleteRow(QStringLiteral("Authors"), tolstoy, true);
        // A list window on screen behind the backups window: shown, read, not the active one.
        QWidget books;
        TDataSet booksQr(DB());
        TSQLGen builder(QStringLiteral("SELECT Title FROM Books"));
        TListWindow list(books, booksQr, builder);
        books.show();
        QTRY_VERIFY(booksQr.Active());
        // Tolstoy's three books were deleted, so the list reads none before the restore.
        QCOMPARE(booksQr.RecordCount(), 0);
        Open();
        QVERIFY(!books.isActiveWindow());
        FFixture->Dialogs().AnswerQuestion(0);
        FForm->RestoreBtn->click();
        // Read again at once, not when the user next comes back to it.
        QVERIFY(booksQr.Active());
        QCOMPARE(booksQr.RecordCount(), 3);
    }

    void cancelledRestoreChangesNothing() {
        AddAuthorWithBooks(QStringLiteral("Толстой"), 2);
        MakeCopy(QStringLiteral("вручную"));
        AddAuthorWithBooks(QStringLiteral("Чехов"), 1);
        Open();
        // Answer 1 is "Отмена".
        FFixture->Dialogs().AnswerQuestion(1);
        FForm->RestoreBtn->click();
        // Still 2 + 1 books: Chekhov's book, added after the copy, stays, so nothing was restored.
        QCOMPARE(FFixture->Db().CommittedCount(u"Books"_s), 3);
        // A cancelled restore makes no copy of the state beforehand.
        QCOMPARE(BackupFiles::Made(DB()).size(), 1);
    }

    void badCopyIsRefusedByName_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("damaged") << QByteArray("damaged");
        QTest::newRow("foreign database") << QByteArray("foreign");
        QTest::newRow("text") << QByteArray("text");
    }
    void badCopyIsRefusedByName() {
        QFETCH(QByteArray, kind);
        AddAuthorWithBooks(QStringLiteral("Толстой"), 300);
        const QString good = MakeCopy(QStringLiteral("вручную"));
        // A second file placed in the backups folder; the check below confirms the window selects
        // it.
        const QString bad =
            QDir(TBackups(DB()).Folder()).filePath(QStringLiteral("2027-01-01 10-00-00 вручную.sqlite"));
        if (kind == "damaged") {
            QVERIFY(QFile::copy(good, bad));
            QVERIFY(BackupFiles::Damage(bad));
        } else if (kind == "foreign") {
            TConnection other;
            other.SetDatabaseName(bad);
            other.Open();
            other.ExecuteScript(QStringLiteral("CREATE TABLE Notes(Text CHAR); INSERT INTO Notes VALUES ('x');"));
            other.Commit();
        } else {
            QVERIFY(FileBytes::Write(bad, QByteArray("не база данных\n").repeated(100)));
        }
        DBOperations::AddAuthor({QStringLiteral("Чехов"), QString(), QString()});
        DB().Commit();
        Open();
        // The bad file is the selected row, so the Restore click targets it and not the good copy.
        QCOMPARE(FForm->CurrentPath(), bad);
        FForm->RestoreBtn->click();
        const QStringList shown = FFixture->Dialogs().ShownTexts(QStringLiteral("message"));
        QCOMPARE(shown.size(), 1);
        // Exactly one message is shown, and it names the refused file by its native path.
        QVERIFY2(shown.first().contains(QDir::toNativeSeparators(bad)), qPrintable(shown.first()));
        // Chekhov, added after the good copy, is still committed beside Tolstoy, so the database
        // was left as it was.
        QCOMPARE(FFixture->Db().CommittedCount(u"Authors"_s), 2);
        QCOMPARE(BackupFiles::Made(DB()).size(), 2);
    }

    void openFolderShowsTheCopiesFolder() {
        QUrl opened;
        HelpLauncher::SetOpenerForTests([&opened](const QUrl& url) {
            opened = url;
            return true;
        });
        Open();
        FForm->OpenFolderBtn->click();
        // The backups folder is handed to the opener as a local-file URL, and it exists as a
        // directory.
        QCOMPARE(opened, QUrl::fromLocalFile(TBackups(DB()).Folder()));
        QVERIFY(QFileInfo(TBackups(DB()).Folder()).isDir());
    }
};

TOMELOG_REGISTER_TEST(TestBackupsFm)
#include "TestBackupsFm.moc"
