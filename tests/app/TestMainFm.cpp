/*
 * Qt Test cases that drive the journal main window through keys, clicks and pre-answered dialogs,
 * then check the grid, panels, dialogs and database. Each test gets a fresh fixture in init.
 * Prepare writes the rows straight to the database file and closes that connection, and only then
 * does Start create and show the window, so the window opens a finished database. Dialog answers
 * are queued on the fixture before the key or click that raises the dialog. Modal windows the
 * fixture does not answer are handled by a zero-delay timer that runs inside their event loop.
 */
#include "BackupFiles.h"
#include "ColumnTexts.h"
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "app/MainFm.h"
#include "app/MainFmActions.h"
#include "app/MainToolBar.h"
#include "extras/SQLfm.h"
#include "extras/SettingsFm.h"
#include "journal/JournalEditFm.h"
#include "journal/JournalFilter.h"
#include "library/AuthorsFm.h"
#include "library/BooksFm.h"
#include "library/LibraryFilter.h"
#include "output/AuthorBox.h"
#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "output/FilterEdit.h"
#include "shell/DataFolder.h"
#include "shell/Settings.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/SQLGen.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The journal window driven as a user meets it: keys, clicks and the answers to its questions.
class TestMainFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    // The window under test; created only by Start and destroyed in cleanup before the fixture
    // finishes.
    std::unique_ptr<TMainFm> FMain;

    // Writes a journal of the given titles (one entry each) before the window opens the database.
    void Prepare(const QStringList& titles) {
        // The connection points at the program's database path, so the window later opens the same
        // file.
        FFixture->DM().DB.SetDatabaseName(DataFolder::DatabasePath());
        DBOperations::OpenDatabase();
        // Every entry shares this one author, which is why the author column and the author box
        // show a single name.
        const int author = DBOperations::AddAuthor({u"Толстой"_s, u"Лев"_s, u""_s});
        for (int i = 0; i < titles.size(); ++i) {
            // Ratings cycle through 1 to 5: entry 0 gets "1", entry 4 gets "5" and entry 5 gets
            // "1" again.
            const int book = DBOperations::AddBook({titles[i], QString(), QString::number(i % 5 + 1), author});
            // Each entry gets a value one above the previous entry's, and the text NULL as its
            // third argument.
            DBOperations::AddJournalEntry(book, QStringLiteral("%1.5").arg(2460310 + i), QStringLiteral("NULL"));
        }
        // Committing and closing before the window exists means the window opens the file itself
        // and sees only committed rows.
        FFixture->DM().DB.Commit();
        FFixture->DM().DB.Close();
    }

    // A failing QVERIFY here returns from Start only, so the failure is recorded but the calling
    // test goes on.
    void Start(const QStringList& titles) {
        Prepare(titles);
        FMain = std::make_unique<TMainFm>();
        QVERIFY(TWindowFixture::Show(*FMain));
    }

    // Reads the Title field of every row of the journal query, in its current order and under its
    // current filter.
    QStringList Titles() const { return ColumnTexts(*FMain->ListQr, QStringLiteral("Title")); }

    // Clicks the centre of the row's first cell; with Ctrl held, the row is added to the
    // selection.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        TDBGrid* grid = FMain->ListGd;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                          grid->visualRect(grid->Model()->index(row, 0)).center());
    }

    // Counts rows through the fixture's connection; the table name is appended to the SQL as
    // given, so only fixed names are passed.
    int Count(const QString& table) {
        TDataSet q(FFixture->DM().DB);
        q.SetSQL(QStringLiteral("SELECT count(*) FROM ") + table);
        q.Open();
        return q.Value(0, 0).toInt();
    }

private slots:
    // Every test here uses the ModuleOnly database mode, and the fixture is rebuilt before each
    // test function.
    void init() { FFixture = std::make_unique<TWindowFixture>(TWindowFixture::Database::ModuleOnly); }

    // The window is destroyed before Finish runs, so nothing of the window outlives the fixture.
    void cleanup() {
        FMain.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    // With no entries the empty panel shows instead of rows, and Delete raises no question.
    void emptyJournalShowsPanelAndDeletesNothing() {
        Start({});
        QVERIFY(FMain->EmptyPl->isVisible());
        QCOMPARE(FMain->EmptyPl->text(), QStringLiteral("Список прочитанных книг"));
        QTest::keyClick(FMain->ListGd, Qt::Key_Delete);
        QVERIFY(FFixture->Dialogs().ShownDialogs().isEmpty());
        QCOMPARE(FMain->windowTitle(), QStringLiteral("Tomelog - cписок прочитанных книг"));
    }

    // The position panel reads current:total, so clicking the third of three rows moves it from
    // 1:3 to 3:3. Column 3 of the first row is expected to be empty.
    void journalShowsRowsAndPosition() {
        Start({u"Война и мир"_s, u"Анна Каренина"_s, u"Воскресение"_s});
        QVERIFY(!FMain->EmptyPl->isVisible());
        QCOMPARE(FMain->PositionPanel->text(), QStringLiteral("1:3"));
        ClickRow(2);
        QCOMPARE(FMain->PositionPanel->text(), QStringLiteral("3:3"));
        QCOMPARE(FMain->ListGd->Model()->DisplayText(0, 1), QStringLiteral("Толстой Лев"));
        QCOMPARE(FMain->ListGd->Model()->DisplayText(0, 2), QStringLiteral("01.01.2024"));
        QCOMPARE(FMain->ListGd->Model()->DisplayText(0, 3), QString());
    }

    // Ctrl+S exports the journal as the grid shows it, filtered and sorted; the message names the file.
    void ctrlSExportsTheJournalAsShown() {
        // The titles are chosen so that the filter "b" keeps B and Cb but drops A.
        Start({u"B"_s, u"Cb"_s, u"A"_s});
        QVERIFY(FMain->Actions->Export->isEnabled());
        // The export needs the report layout under Reports in the working folder, so the layout is
        // copied there first.
        QDir().mkpath(QStringLiteral("Reports"));
        QVERIFY(QFile::copy(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports/RL_page.lrf"),
                            QStringLiteral("Reports/RL_page.lrf")));
        QHeaderView* titles = FMain->ListGd->horizontalHeader();
        const QPoint onTitle(titles->sectionViewportPosition(0) + 5, 8);
        // Two clicks on the Title header: the first sorts ascending and the second descending, so
        // B and Cb come out as Cb, B.
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, onTitle);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, onTitle);
        // Ctrl+F shows the filter panel, and typing into its TitleEd filters at once.
        QTest::keyClick(FMain.get(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(FMain->FilterPl->findChild<QLineEdit*>(QStringLiteral("TitleEd")), QStringLiteral("b"));
        QCOMPARE(Titles(), QStringList({u"Cb"_s, u"B"_s}));
        const QString path = QDir::current().filePath(QStringLiteral("Журнал"));
        // The save dialog is answered before Ctrl+S raises it; the path has no extension and the
        // export adds ".txt".
        FFixture->Dialogs().AnswerSave(path, 5);
        QTest::keyClick(FMain->ListGd, Qt::Key_S, Qt::ControlModifier);
        const auto& shown = FFixture->Dialogs().ShownDialogs();
        // The save dialog comes first, then the message naming the written file.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].Kind, QStringLiteral("save"));
        QCOMPARE(shown[1].Text, QStringLiteral("Список успешно экспортирован в файл ") + path + QStringLiteral(".txt"));
        QFile file(path + QStringLiteral(".txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // The rows follow the rule under the captions.
        QStringList rows;
        // indexOf returns -1 when no line is all dashes, so line starts at 0 and the loop never
        // runs, rows stays empty and the check below fails with the file printed. Otherwise each
        // non-blank line after the rule adds its first space-separated word, which is the title.
        for (qsizetype line = lines.indexOf(QRegularExpression(QStringLiteral("^-+$"))) + 1;
             line > 0 && line < lines.size(); ++line)
            if (!lines[line].isEmpty())
                rows << lines[line].section(QLatin1Char(' '), 0, 0);
        // The file must hold the grid's filtered, descending rows, which shows the export follows
        // the grid rather than the whole table.
        QVERIFY2(rows == QStringList({u"Cb"_s, u"B"_s}), qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // Ctrl+P opens the print preview of the journal.
    void ctrlPShowsThePreview() {
        Start({u"Война и мир"_s});
        QVERIFY(FMain->Actions->Print->isEnabled());
        // The print preview needs the same report layout that the export uses.
        QDir().mkpath(QStringLiteral("Reports"));
        QVERIFY(QFile::copy(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports/RL_page.lrf"),
                            QStringLiteral("Reports/RL_page.lrf")));
        QString shown;
        // keyClick does not return while the preview's modal loop runs, so this zero-delay timer
        // fires inside that loop. It records the modal widget's name and closes it, which lets
        // keyClick return.
        QTimer::singleShot(0, [&shown] {
            if (QWidget* preview = QApplication::activeModalWidget()) {
                shown = preview->objectName();
                preview->close();
            }
        });
        QTest::keyClick(FMain->ListGd, Qt::Key_P, Qt::ControlModifier);
        // An empty name means no modal widget was active when the timer fired.
        QCOMPARE(shown, QStringLiteral("ReportPreview"));
        // The preview is not one of the fixture's dialogs, so the fixture records none.
        QVERIFY(FFixture->Dialogs().ShownDialogs().isEmpty());
    }

    // Rows go in as Б, В, А. Click 1 sorts ascending with header image 0, and click 2 sorts
    // descending with image 1. Click 3 drops the sort (image -1) and the insertion order returns.
    void titleClicksSortAscendingDescendingThenNot() {
        Start({u"Б"_s, u"В"_s, u"А"_s});
        QHeaderView* titles = FMain->ListGd->horizontalHeader();
        // The point is 5 pixels inside the first section and 8 down, on the Title caption.
        const QPoint onTitle(titles->sectionViewportPosition(0) + 5, 8);
        const QStringList expected[] = {{u"А"_s, u"Б"_s, u"В"_s}, {u"В"_s, u"Б"_s, u"А"_s}, {u"Б"_s, u"В"_s, u"А"_s}};
        const int images[] = {0, 1, -1};
        for (int click = 0; click < 3; ++click) {
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, onTitle);
            QCOMPARE(Titles(), expected[click]);
            QCOMPARE(FMain->ListGd->Column(0).TitleImage, images[click]);
        }
    }

    // One click sorts ascending, and the filter "b" then keeps B and Cb in that order, matching
    // regardless of case. A second Ctrl+F hides the panel but keeps both the filter and the sort.
    void sortSurvivesFilterAndFilterSurvivesHiding() {
        Start({u"B"_s, u"Cb"_s, u"A"_s});
        QHeaderView* titles = FMain->ListGd->horizontalHeader();
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(0) + 5, 8));
        QTest::keyClick(FMain.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(FMain->FilterPl->isVisible());
        QVERIFY(FMain->ToolBar->FilterBtn->isChecked());
        auto* title = FMain->FilterPl->findChild<QLineEdit*>(QStringLiteral("TitleEd"));
        QVERIFY(title);
        QTest::keyClicks(title, QStringLiteral("b"));
        QCOMPARE(Titles(), QStringList({u"B"_s, u"Cb"_s}));
        QTest::keyClick(FMain.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!FMain->FilterPl->isVisible());
        QCOMPARE(Titles(), QStringList({u"B"_s, u"Cb"_s}));
    }

    void authorBoxKnowsEveryAuthorWhenThePanelShows() {
        Start({u"А"_s});
        // Collects the author box items; the first is "(все)", meaning no author filter.
        const auto names = [this] {
            QStringList list;
            const TAuthorBox* box = FMain->FilterPl->AuthorCmb;
            for (int i = 0; i < box->count(); ++i)
                list << box->itemText(i);
            return list;
        };
        QTest::keyClick(FMain.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(names(), QStringList({u"(все)"_s, u"Толстой Лев"_s}));
        // An author added while the panel is hidden is in the list when it shows again.
        QTest::keyClick(FMain.get(), Qt::Key_F, Qt::ControlModifier);
        // The author is added while the panel is hidden, so the box can only learn of it through
        // the activation handling below.
        DBOperations::AddAuthor({u"Пушкин"_s, u"Александр"_s, u""_s});
        // Sending ActivationChange directly runs the window's activation handling without
        // switching windows.
        QEvent activation(QEvent::ActivationChange);
        QApplication::sendEvent(FMain.get(), &activation);
        QTest::keyClick(FMain.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(names(), QStringList({u"(все)"_s, u"Толстой Лев"_s, u"Пушкин Александр"_s}));
    }

    // Row "one" selects only the second entry, so the question names its title. Row "three"
    // selects three rows, so the question gives their count.
    void deleteQuestionNamesOneRowOrCounts_data() {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("question");
        QTest::newRow("one") << QList<int>{1} << "Удалить выбранную запись (Вторая) из списка прочитанного?";
        QTest::newRow("three") << QList<int>{0, 1, 2} << "Удалить выбранные записи (3) из списка прочитанного?";
    }

    void deleteQuestionNamesOneRowOrCounts() {
        QFETCH(QList<int>, clicks);
        QFETCH(QString, question);
        Start({u"Первая"_s, u"Вторая"_s, u"Третья"_s, u"Четвёртая"_s});
        // The first click is plain and starts a new selection; each later click holds Ctrl to
        // extend it.
        for (int i = 0; i < clicks.size(); ++i)
            ClickRow(clicks[i], i ? Qt::ControlModifier : Qt::NoModifier);
        // Answer index 1 is the second of the buttons Да and Нет, so the question is declined.
        FFixture->Dialogs().AnswerQuestion(1); // "Нет"
        QTest::keyClick(FMain->ListGd, Qt::Key_Delete);
        const auto shown = FFixture->Dialogs().ShownDialogs();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].Caption, QStringLiteral("Удаление"));
        QCOMPARE(shown[0].Text, question);
        QCOMPARE(shown[0].Buttons, QStringList({u"Да"_s, u"Нет"_s}));
        QCOMPARE(shown[0].DefaultButton, 0);
        // Declining leaves all four entries and no status message.
        QCOMPARE(Count(QStringLiteral("ReadList")), 4);
        QCOMPARE(FMain->MessagePanel->text(), QString());
    }

    void deleteYesRemovesEntriesOnlyAndCommits() {
        Start({u"Первая"_s, u"Вторая"_s, u"Третья"_s});
        ClickRow(0);
        // Rows 1 and 3 are selected and the question is confirmed, so only Вторая remains.
        ClickRow(2, Qt::ControlModifier);
        FFixture->Dialogs().AnswerQuestion(0); // "Да"
        FMain->DelBtn->click();
        QCOMPARE(Titles(), QStringList({u"Вторая"_s}));
        QCOMPARE(FMain->MessagePanel->text(), QStringLiteral("Удаление прошло успешно"));
        // After this rollback the counts below still show the delete, so it was committed. Books
        // and authors keep 3 and 1 rows because only journal entries are removed.
        FFixture->DM().DB.Rollback(); // nothing uncommitted may remain to undo the delete
        QCOMPARE(Count(QStringLiteral("ReadList")), 1);
        QCOMPARE(Count(QStringLiteral("Books")), 3);
        QCOMPARE(Count(QStringLiteral("Authors")), 1);
    }

    void deletingSeveralEntriesCopiesTheJournalFirst() {
        Start({u"Первая"_s, u"Вторая"_s, u"Третья"_s});
        ClickRow(0);
        // This is the same two-row delete as the previous test, confirmed with Да.
        ClickRow(2, Qt::ControlModifier);
        FFixture->Dialogs().AnswerQuestion(0);
        FMain->DelBtn->click();
        QCOMPARE(Count(QStringLiteral("ReadList")), 1);
        // The day's first copy, made at start, already holds the journal as it was: nothing changed since.
        QCOMPARE(BackupFiles::Reasons(FFixture->DM().DB), QStringList({u"ежедневная"_s}));
        // That copy still holds all 3 entries, while the journal now holds 1.
        QCOMPARE(BackupFiles::Count(BackupFiles::Made(FFixture->DM().DB).first().Path, QStringLiteral("ReadList")), 3);
    }

    void failedDeleteLeavesEveryRow() {
        Start({u"Первая"_s, u"Вторая"_s, u"Третья"_s});
        // A temporary trigger aborts any delete of the row with ROWID 3 with the message
        // "refused".
        FFixture->DM().DB.ExecuteDirect(QStringLiteral("CREATE TEMP TRIGGER keep BEFORE DELETE ON ReadList "
                                                       "WHEN old.ROWID = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // Selecting every row puts row 3 among those the delete tries to remove.
        FMain->Actions->SelectAll->trigger();
        FFixture->Dialogs().AnswerQuestion(0);
        FMain->Actions->DeleteEntries->trigger();
        // The question comes first, then an error box carrying the trigger's message.
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 2);
        QVERIFY(FFixture->Dialogs().ShownDialogs()[1].Text.contains(QStringLiteral("refused")));
        // Committing before counting would make any partial delete final, so 3 rows shows that
        // none were removed.
        FFixture->DM().DB.Commit();
        QCOMPARE(Count(QStringLiteral("ReadList")), 3);
        // The failure is also written to log.txt in the program folder.
        QVERIFY(QFile::exists(QDir(FFixture->Folder().ProgramFolder()).filePath(QStringLiteral("log.txt"))));
    }

    void selectAllMarksEveryRow() {
        Start({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
        // Row 3 is current before Ctrl+A; afterwards all 4 rows are selected and the current
        // record is back at 1.
        ClickRow(2);
        QTest::keyClick(FMain->ListGd, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(FMain->ListGd->SelectedCount(), 4);
        QCOMPARE(FMain->ListQr->RecNo(), 1);
    }

    void menuAndToolBarToggles() {
        Start({});
        TMainFmActions& a = *FMain->Actions;
        // The menu is hidden, and a double-click on an empty part of the toolbar brings it back.
        a.ToggleMenu->trigger();
        QVERIFY(!FMain->menuBar()->isVisible());
        QTest::mouseDClick(FMain->ToolBar, Qt::LeftButton, {}, QPoint(200, 10));
        QVERIFY(FMain->menuBar()->isVisible());
        a.ToggleToolbar->trigger();
        QVERIFY(!FMain->ToolBar->isVisible());
        QVERIFY(!a.ToggleToolbar->isChecked());
        // With the toolbar hidden, ToggleMenu shows the toolbar again and checks ToggleToolbar.
        a.ToggleMenu->trigger();
        QVERIFY(FMain->ToolBar->isVisible());
        QVERIFY(a.ToggleToolbar->isChecked());
    }

    void menusHoldTheActionsInOrder() {
        Start({});
        QStringList captions;
        // The top-level menus in order, then the file menu with each separator written as "-".
        for (QAction* menu : FMain->menuBar()->actions())
            captions << menu->text();
        QCOMPARE(captions, QStringList({u"Tomelog"_s, u"Вид"_s, u"Книги"_s, u"Справка"_s}));
        QStringList file;
        for (QAction* item : FMain->Actions->FileMenu->actions())
            file << (item->isSeparator() ? QStringLiteral("-") : item->text());
        QCOMPARE(file, QStringList({u"Импорт..."_s, u"Экспорт..."_s, u"Печать..."_s, u"Настройки..."_s,
                                    u"Резервные копии..."_s, u"-"_s, u"Выход"_s}));
        QCOMPARE(FMain->Actions->Quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
        // Every tool button must have an icon; a button that fails is reported by its object name.
        for (QToolButton* button : FMain->ToolBar->findChildren<QToolButton*>())
            QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
    }

    void layoutIsSavedWhenTheWindowIsLeft() {
        Start({u"a"_s});
        // Closing writes the layout to config.ini in the data path under [MainFm]. Each key is a
        // column caption with an _index or _visible suffix.
        FMain->close();
        QFile ini(QDir(FFixture->Folder().DataPath()).filePath(QStringLiteral("config.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(ini.readAll());
        QVERIFY(text.contains(QStringLiteral("[MainFm]")));
        QVERIFY(text.contains(QStringLiteral("Книга_index=0")));
        QVERIFY(text.contains(QStringLiteral("Рейтинг_visible=1")));
    }

    void auxiliaryWindowsOpenFromTheMainWindow() {
        Start({});
        // The SQL console window exists from start but stays hidden.
        QVERIFY(!FMain->SQLfm->isVisible());
        // A right click on the quit button opens the console instead of quitting.
        QTest::mouseClick(FMain->CloseBtn, Qt::RightButton);
        QVERIFY(FMain->SQLfm->isVisible());
        QVERIFY(FMain->isVisible());
        // Ctrl+O opens the settings window.
        QTest::keyClick(FMain.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(FMain->SettingsFm->isVisible());
    }

    void addedEntryBecomesTheCurrentRow() {
        Start({u"a"_s, u"b"_s});
        // Ctrl+N runs the entry editor modally, so this timer fills in the title and applies from
        // inside the editor's loop. A failing QVERIFY here returns from the lambda only.
        QTimer::singleShot(0, [] {
            auto* editor = qobject_cast<TJournalEditFm*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(editor->windowTitle(), QStringLiteral("Добавление записи"));
            editor->BookEd->setText(QStringLiteral("Новая книга"));
            editor->ApplyBtn->click();
        });
        QTest::keyClick(FMain.get(), Qt::Key_N, Qt::ControlModifier);
        // The journal grows to 3 rows and the new entry is current.
        QCOMPARE(FMain->ListQr->RecordCount(), 3);
        QCOMPARE(FMain->ListQr->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("Новая книга"));
        // The count after this rollback shows the add was committed.
        FFixture->DM().DB.Rollback();
        QCOMPARE(Count(QStringLiteral("ReadList")), 3);
    }

    void findCommandsOpenAuthorsAndLibraryFiltered() {
        Start({u"Война и мир"_s, u"Анна Каренина"_s});
        // An authorless book whose title starts with the same word as the first entry's;
        // FindBook's count of 1 below shows it is not matched.
        FFixture->DM().DB.ExecuteDirect(QStringLiteral("INSERT INTO Books (Title) VALUES ('Война миров')"));
        FFixture->DM().DB.CommitRetaining();
        ClickRow(0);
        QVERIFY(FMain->Actions->FindAuthor->isEnabled());
        // FindAuthor opens the authors window filtered by the current entry's author name.
        FMain->Actions->FindAuthor->trigger();
        QVERIFY(FMain->AuthorsFm->isVisible());
        QCOMPARE(FMain->AuthorsFm->FilterEd->text(), QStringLiteral("Толстой Лев"));
        QCOMPARE(FMain->AuthorsFm->AuthorsQr->RecordCount(), 1);

        // FindBook filters the library by the current entry's title, with no author filter.
        FMain->Actions->FindBook->trigger();
        QVERIFY(FMain->BooksFm->isVisible());
        QCOMPARE(FMain->BooksFm->FilterPl->BookEd->text(), QStringLiteral("Война и мир"));
        QCOMPARE(FMain->BooksFm->FilterPl->AuthorCmb->currentText(), QStringLiteral("(все)"));
        QCOMPARE(FMain->BooksFm->LibraryQr->RecordCount(), 1);

        // FindBooks clears the title and filters by author instead, which gives the author's 2
        // books but not the authorless one.
        FMain->Actions->FindBooks->trigger();
        QVERIFY(FMain->BooksFm->FilterPl->BookEd->text().isEmpty());
        QCOMPARE(FMain->BooksFm->FilterPl->AuthorCmb->currentText(), QStringLiteral("Толстой Лев"));
        QCOMPARE(FMain->BooksFm->LibraryQr->RecordCount(), 2);

        // Ctrl+U and Ctrl+L bring the windows back as they were left.
        FMain->AuthorsFm->close();
        FMain->BooksFm->close();
        // The main window is made active again so that its shortcuts reach it.
        QApplication::setActiveWindow(FMain.get());
        QTest::keyClick(FMain.get(), Qt::Key_U, Qt::ControlModifier);
        QVERIFY(FMain->AuthorsFm->isVisible());
        QTest::keyClick(FMain.get(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(FMain->BooksFm->isVisible());
        // Reopened with Ctrl+L, the library still has the author filter set by FindBooks.
        QCOMPARE(FMain->BooksFm->LibraryQr->RecordCount(), 2);
    }

    void journalBehindTheLibraryKeepsItsRowsUntilActivated() {
        Start({u"Война и мир"_s, u"Анна Каренина"_s});
        FMain->Actions->ShowLibrary->trigger();
        QVERIFY(FMain->BooksFm->isVisible());
        // Record 1 of the library is Война и мир, and deleting it also takes its journal entry
        // away.
        FMain->BooksFm->LibraryQr->SetRecNo(1);
        FFixture->Dialogs().AnswerQuestion(0);
        FMain->BooksFm->DelBtn->click();
        QCOMPARE(FMain->BooksFm->LibraryQr->RecordCount(), 1);
        // The commit closed the journal's query; its rows stay on show rather than an empty journal.
        QVERIFY(!FMain->ListQr->Active());
        QCOMPARE(FMain->ListGd->Model()->rowCount(), 2);
        QVERIFY(!FMain->EmptyPl->isVisible());
        // Deactivating and then reactivating the window reloads the journal, which now holds only
        // the remaining book.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(FMain.get());
        QVERIFY(QTest::qWaitForWindowActive(FMain.get()));
        QCOMPARE(Titles(), QStringList{u"Анна Каренина"_s});
        QCOMPARE(FMain->ListGd->Model()->rowCount(), 1);
    }

    // Right after start the journal takes the keys: Down moves, Delete asks about the current row.
    void journalHasTheFocusAfterStart() {
        Start({u"Первая"_s, u"Вторая"_s});
        // The grid has the focus straight after show, so the keys below go to it.
        QCOMPARE(QApplication::focusWidget(), FMain->ListGd);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(FMain->ListQr->RecNo(), 2);
        // The question is declined, and its text must name the current row, Вторая.
        FFixture->Dialogs().AnswerQuestion(1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 1);
        QVERIFY(FFixture->Dialogs().ShownDialogs()[0].Text.contains(QStringLiteral("Вторая")));
    }

    // Captions are the windows' own: nothing of the program's name is added to them by the desktop.
    void captionsAreExactlyTheWindowsOwn() {
        Start({});
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        QCOMPARE(FMain->windowTitle(), QStringLiteral("Tomelog - cписок прочитанных книг"));
        // The library and authors windows already have their own titles while hidden.
        QCOMPARE(FMain->BooksFm->windowTitle(), QStringLiteral("Библиотека"));
        QCOMPARE(FMain->AuthorsFm->windowTitle(), QStringLiteral("Авторы"));
    }

    void quitClosesTheWindow() {
        Start({});
        // Ctrl+W is Quit's shortcut, and it hides the main window.
        QTest::keyClick(FMain.get(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!FMain->isVisible());
    }
};

// Registers the class with the project's test runner.
TOMELOG_REGISTER_TEST(TestMainFm)
#include "TestMainFm.moc"
