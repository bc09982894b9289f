/*
 * Qt Test suite that drives the plans window the way a user does, with keyboard and mouse, and
 * answers its modal prompts from scripted dialogs. After each action it checks the window's state
 * and also the rows committed to the database, read through a second connection. Each test runs in
 * this order: init builds a fresh fixture, Start fills the fixture data and opens the window with
 * a recording navigator, the test acts and checks, and cleanup tears everything down. Editors and
 * list choosers opened by the window are answered by zero-delay timers queued just before the
 * click that opens them. The data-driven tests pair each _data function with rows read through
 * QFETCH and QTEST.
 */
#include "BackupFiles.h"
#include "ColumnTexts.h"
#include "PlansFixture.h"
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "editors/LstChooseFm.h"
#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "output/Navigator.h"
#include "plans/WLEditFm.h"
#include "plans/WishListBox.h"
#include "plans/WishListFm.h"
#include "plans/WishListQueries.h"
#include "shell/DataFolder.h"
#include "shell/IniFile.h"
#include "storage/DataSet.h"
#include "storage/SQLGen.h"
#include "storage/SQLText.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

using namespace PlansFixture;

// What the find items asked the hub for.
class TRecordingNavigator : public TNavigator {
public:
    // Installs itself as the navigator when built and uninstalls itself when destroyed, so the
    // window's find items reach this recorder only while FNavigator is alive.
    TRecordingNavigator() { Install(this); }
    ~TRecordingNavigator() override { Install(nullptr); }
    // Window requests are ignored; only the three find requests are recorded, each tagged with its
    // kind so one list comparison checks both the order and the kind.
    void ShowWindow(Window) override {}
    void ShowAuthor(const QString& name) override { Calls << QStringLiteral("author:") + name; }
    void ShowAuthorBooks(const QString& name) override { Calls << QStringLiteral("books:") + name; }
    void ShowBook(const QString& title) override { Calls << QStringLiteral("book:") + title; }
    QStringList Calls;
};

// How the next chooser is answered: the list to choose (made up first when new), or a cancel.
struct TChooserAnswer {
    // Name to select in the chooser; when MakeUp is set, it is the text typed into the add-list
    // prompt instead.
    QString Choose;
    bool MakeUp = false;
    bool Cancel = false;
};
// Registered so the struct can serve as a QTest data column in movingToAnotherList_data.
Q_DECLARE_METATYPE(TChooserAnswer)

// The plans window driven as a user meets it; the database is checked after every step through a second
// connection, so only committed work counts.
class TestWishListFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    // Window under test; cleanup resets it before the navigator and the fixture.
    std::unique_ptr<TWishListFm> FFm;
    std::unique_ptr<TRecordingNavigator> FNavigator;
    // Row ids returned by Fill; they stay zero-initialised when Start runs without filling.
    Ids FIds{};
    // Filled by the timer in AnswerChooser with the names the chooser offered, and read after the
    // triggering action returns.
    QStringList FOffered;

    // Fill runs before the script, so a script can refer to fixture rows by title, such as the
    // trigger on Сирота. The script is committed before the window is built, so the window's first
    // load already sees it.
    void Start(bool fill = true, const QString& script = QString()) {
        if (fill)
            FIds = Fill();
        if (!script.isEmpty()) {
            TDM::Instance().DB.ExecuteScript(script);
            TDM::Instance().DB.Commit();
        }
        FFm = std::make_unique<TWishListFm>();
        FNavigator = std::make_unique<TRecordingNavigator>();
        QVERIFY(TWindowFixture::Show(*FFm));
    }

    // Clearing the active window first makes the next activation count as coming back from
    // elsewhere, which the tests use to make the window reload its list names and rows. The wait
    // makes sure that activation has been handled before the test goes on to check anything.
    void Reactivate() {
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(FFm.get());
        QVERIFY(QTest::qWaitForWindowActive(FFm.get()));
    }

    TScriptedDialogs& Dialogs() { return FFixture->Dialogs(); }
    TTempDatabase& Db() { return FFixture->Db(); }
    // Title column of the window's dataset, in the order the grid currently shows.
    QStringList Titles() const { return ColumnTexts(*FFm->ListQr, QStringLiteral("Title")); }
    // Every name in the list box, including names made up and not yet in the database.
    QStringList BoxNames() const { return FFm->WLNameCmb->Names(); }
    QString BoxText() const { return FFm->WLNameCmb->currentText(); }

    // Picks the list in the box with the keyboard, as a user does.
    void Choose(const QString& name) {
        // Fails at once when the name is not in the box, because the key loop below would
        // otherwise never reach the target.
        QComboBox* box = FFm->WLNameCmb;
        const int target = BoxNames().indexOf(name);
        QVERIFY2(target >= 0, qPrintable(name));
        // Moves one step per key press, Down or Up, so every change goes through the box's own
        // keyboard handling rather than setCurrentIndex.
        box->setFocus();
        while (box->currentIndex() != target)
            QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        // The dataset's SQL must equal the filter for the chosen name, which proves the selection
        // reached the query.
        QCOMPARE(FFm->ListQr->SQL(), SQLFor(name));
    }

    // Builds the expected SQL from the same base query, with the name quoted by
    // SQLText::TextLiteral. An exact string comparison therefore catches any quoting difference,
    // which the odd-name tests depend on.
    static QString SQLFor(const QString& list) {
        TSQLGen expected(WishListBaseSQL());
        expected.SetCondition(QStringLiteral("WLName = ") + SQLText::TextLiteral(list));
        return expected.GetSQL();
    }

    // Clicks the centre of the row's first cell in viewport coordinates; passing Ctrl extends the
    // current selection instead of replacing it.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        TDBGrid* grid = FFm->ListGd;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                          grid->visualRect(grid->Model()->index(row, 0)).center());
    }

    // Plans of a list as committed, by book title, sorted.
    QStringList CommittedPlans(const QString& list) {
        // Reads through the committed connection, so work left uncommitted in the window's
        // connection is not seen.
        QStringList titles;
        // The titles are ordered in the subquery by the database's Title order, which puts "It's
        // \"Irish\"" before the Cyrillic titles in the expected lists below. The grid may show a
        // different order.
        const QString all = Db().Committed(QStringLiteral("SELECT group_concat(Title, '|') FROM (SELECT Title FROM "
                                                          "WishList JOIN Books ON Books.ROWID = BookID WHERE WLName "
                                                          "= %1 ORDER BY Title)")
                                               .arg(SQLText::TextLiteral(list)))
                                .toString();
        // An empty or null result gives an empty list instead of a list holding one empty string.
        return all.isEmpty() ? QStringList() : all.split(QLatin1Char('|'));
    }

    int CommittedInt(const QString& sql) { return Db().Committed(sql).toInt(); }

    // Answers the next chooser; what it offered lands in FOffered.
    void AnswerChooser(const TChooserAnswer& answer) {
        // The zero-delay timer fires inside the modal loop started by the next trigger, so this
        // must be called before that trigger. Nothing may be preselected in the chooser, which is
        // why index -1 is checked.
        QTimer::singleShot(0, this, [this, answer] {
            auto* chooser = qobject_cast<TLstChooseFm*>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            FOffered = chooser->Names();
            QCOMPARE(chooser->ListCmb->currentIndex(), -1);
            // Scripts the add-list prompt and then clicks add. A later cancel then shows that the
            // made-up name survives a chooser that never applied.
            if (answer.MakeUp) {
                Dialogs().AnswerText(answer.Choose);
                chooser->ADdList->click();
            }
            if (answer.Cancel) {
                chooser->CancelBtn->click();
                return;
            }
            // A made-up name is not selected here; the apply relies on the add button having left
            // the new name selected.
            if (!answer.MakeUp) {
                chooser->ListCmb->setCurrentIndex(chooser->Names().indexOf(answer.Choose));
            }
            chooser->ApplyBtn->click();
        });
    }

    // Qt's Julian day number counts from noon, so subtracting half a day gives today's midnight,
    // which is the value the journal date columns are compared against.
    static double TodayJulian() { return double(QDate::currentDate().toJulianDay()) - 0.5; }

private slots:
    // Each test gets a fresh fixture, which provides the temporary database and the scripted
    // dialogs.
    void init() { FFixture = std::make_unique<TWindowFixture>(); }

    // The window goes first, then the navigator it calls, and only then the fixture that owns the
    // database and dialogs.
    void cleanup() {
        FFm.reset();
        FNavigator.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    // With no data the box still offers a single "default" list, whose active query has no rows,
    // so the position panel reads "0:0". The checks also cover the grid's column titles and the
    // row menu, where separators are recorded as "-".
    void emptyDatabaseShowsDefault() {
        Start(false);
        QCOMPARE(FFm->objectName(), QStringLiteral("WishListFm"));
        QCOMPARE(FFm->windowTitle(), QStringLiteral("Планы"));
        QCOMPARE(FFm->minimumSize(), QSize(380, 170));
        QCOMPARE(BoxNames(), QStringList{u"default"_s});
        QCOMPARE(BoxText(), QStringLiteral("default"));
        QCOMPARE(FFm->ListQr->SQL(), SQLFor(QStringLiteral("default")));
        QVERIFY(FFm->ListQr->Active());
        QCOMPARE(FFm->ListQr->RecordCount(), 0);
        QCOMPARE(FFm->PositionPanel->text(), QStringLiteral("0:0"));
        QStringList titles;
        for (int i = 0; i < FFm->ListGd->ColumnCount(); ++i)
            titles << FFm->ListGd->Column(i).Title;
        QCOMPARE(titles, QStringList({u"Книга"_s, u"Автор"_s, u"Комментарий"_s, u"Добавлено"_s}));
        QStringList items;
        for (QAction* item : FFm->WLPopup->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->text());
        QCOMPARE(items, QStringList({u"Столбцы"_s, u"Удалить"_s, u"Переместить в прочитанное..."_s,
                                     u"Переместить в другой список..."_s, u"Найти"_s, u"Выделить все"_s, u"-"_s,
                                     u"Экспорт..."_s, u"Печать..."_s}));
        // Nothing to act on: no question is asked.
        FFm->DelBtn->click();
        FFm->ReadBtn->click();
        FFm->MoveItm->trigger();
        QCOMPARE(Dialogs().ShownDialogs().size(), 0);
    }

    // The box holds the database's four names with the first one preselected. Each grid cell is
    // checked through its display text, with dates shown as dd.MM.yyyy. The panel reads "current
    // row:row count", so 1:2 becomes 2:2 after one Down.
    void showsTheChosenListWithItsDates() {
        Start();
        QCOMPARE(BoxNames(), DBOperations::GetWishListNames());
        QCOMPARE(BoxNames().size(), 4);
        QCOMPARE(FFm->WLNameCmb->currentIndex(), 0);
        Choose(Buy);
        QCOMPARE(Titles(), QStringList({u"Война и мир"_s, u"It's \"Irish\""_s}));
        TDataSetModel* model = FFm->ListGd->Model();
        QCOMPARE(model->DisplayText(0, 1), QStringLiteral("Толстой Лев Николаевич"));
        QCOMPARE(model->DisplayText(1, 1), QStringLiteral("O'Brien Flann"));
        QCOMPARE(model->DisplayText(0, 2), QStringLiteral("эпопея"));
        QCOMPARE(model->DisplayText(0, 3), QStringLiteral("01.01.2024"));
        QCOMPARE(FFm->PositionPanel->text(), QStringLiteral("1:2"));
        QTest::keyClick(FFm->ListGd, Qt::Key_Down);
        QCOMPARE(FFm->PositionPanel->text(), QStringLiteral("2:2"));
    }

    // "default" and "Default" hold different plans and both appear in the box, yet adding
    // "DEFAULT" is refused as taken. The name check ignores Latin letter case, and the refusal
    // leaves the box count and the selection as they were.
    void defaultAndDefaultAreTwoListsButOneName() {
        Start();
        Choose(QStringLiteral("default"));
        QCOMPARE(Titles(), QStringList{u"Анна Каренина"_s});
        Choose(QStringLiteral("Default"));
        QCOMPARE(Titles(), QStringList{u"Сирота"_s});
        Dialogs().AnswerText(QStringLiteral("DEFAULT"));
        FFm->AddList->click();
        QCOMPARE(Dialogs().ShownDialogs().last().Text,
                 QStringLiteral("Список с таким названием уже существует! Придумайте другое"));
        QCOMPARE(BoxNames().size(), 4);
        QCOMPARE(BoxText(), QStringLiteral("Default"));
    }

    // Creating a list only adds its name to the box and points the query at it. The check for no
    // committed WishList rows shows nothing is stored until a plan uses the name.
    void anUnusedNewListVanishesAtTheNextReload() {
        Start();
        Choose(Reread);
        Dialogs().AnswerText(QStringLiteral("Новый"));
        FFm->AddList->click();
        QCOMPARE(Dialogs().ShownDialogs().last().Caption, QStringLiteral("Создание списка"));
        QCOMPARE(Dialogs().ShownDialogs().last().Text, QStringLiteral("Введите название списка"));
        QCOMPARE(BoxNames().last(), QStringLiteral("Новый"));
        QCOMPARE(BoxText(), QStringLiteral("Новый"));
        QCOMPARE(FFm->ListQr->SQL(), SQLFor(QStringLiteral("Новый")));
        QCOMPARE(FFm->ListQr->RecordCount(), 0);
        QCOMPARE(FFm->MessagePanel->text(), QStringLiteral("Список \"Новый\" успешно создан"));
        QCOMPARE(CommittedInt(u"SELECT count(*) FROM WishList WHERE WLName = 'Новый'"_s), 0);
        Reactivate();
        QCOMPARE(BoxNames(), DBOperations::GetWishListNames());
        QVERIFY(!BoxNames().contains(QStringLiteral("Новый")));
        // The new list stood one past the database's names: the selection steps back to the last of them.
        QCOMPARE(FFm->WLNameCmb->currentIndex(), 3);
        QCOMPARE(FFm->ListQr->SQL(), SQLFor(BoxText()));
    }

    // Only a reload drops a made-up list: a cancelled editor leaves it, a saved plan makes it a list of the database.
    void aMadeUpListSurvivesTheEditorAndBecomesRealWithAPlan() {
        // Two editor sessions follow. The first is cancelled, and the made-up name must stay
        // selected afterwards. The second saves a plan, which gives the name its first committed
        // row.
        Start();
        Dialogs().AnswerText(QStringLiteral("Новый"));
        FFm->AddList->click();
        // Queued before AddBtn's click, whose modal editor would otherwise block the test.
        QTimer::singleShot(0, this, [] {
            auto* editor = qobject_cast<TWLEditFm*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            editor->CancelBtn->click();
        });
        FFm->AddBtn->click();
        QCOMPARE(BoxText(), QStringLiteral("Новый"));
        QCOMPARE(FFm->ListQr->SQL(), SQLFor(QStringLiteral("Новый")));
        QTimer::singleShot(0, this, [] {
            auto* editor = qobject_cast<TWLEditFm*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            // The editor receives the box's made-up name as the target list.
            QCOMPARE(editor->ListName, QStringLiteral("Новый"));
            editor->BookEd->setText(QStringLiteral("Анна Каренина"));
            editor->LNameEd->setText(QStringLiteral("Толстой"));
            editor->FNameEd->setText(QStringLiteral("Лев"));
            editor->PNameEd->setText(QStringLiteral("Николаевич"));
            editor->ApplyBtn->click();
        });
        FFm->AddBtn->click();
        QCOMPARE(Titles(), QStringList{u"Анна Каренина"_s});
        QCOMPARE(CommittedPlans(QStringLiteral("Новый")), QStringList{u"Анна Каренина"_s});
        Reactivate();
        QCOMPARE(BoxNames(), DBOperations::GetWishListNames());
        QVERIFY(BoxNames().contains(QStringLiteral("Новый")));
        // The reload keeps the selected position, whichever name the database now gives there.
        QCOMPARE(FFm->WLNameCmb->currentIndex(), 4);
        QCOMPARE(FFm->ListQr->SQL(), SQLFor(BoxText()));
    }

    // A window manager gives the window back when a prompt or question of its own closes: that is no reload.
    void aMadeUpListSurvivesTheWindowsOwnDialogs() {
        // The dialog is parented to the window and modal, so closing it hands activation straight
        // back. The made-up name must survive that, whereas Reactivate, which clears activation
        // first, drops it.
        Start();
        Dialogs().AnswerText(QStringLiteral("Новый"));
        FFm->AddList->click();
        QDialog dialog(FFm.get());
        dialog.setModal(true);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.close();
        QApplication::setActiveWindow(FFm.get());
        QVERIFY(QTest::qWaitForWindowActive(FFm.get()));
        QCOMPARE(BoxText(), QStringLiteral("Новый"));
        // Coming back from elsewhere reloads.
        Reactivate();
        QVERIFY(!BoxNames().contains(QStringLiteral("Новый")));
    }

    // With nothing stored, deleting asks no question and leaves the single name "Default", in a
    // different case from the "default" the empty box starts with. Deleting a made-up list also
    // asks nothing: the one dialog shown is the add prompt.
    void deletingEmptyListsAsksNothing() {
        Start(false);
        FFm->DelList->click();
        QCOMPARE(BoxNames(), QStringList{u"Default"_s});
        QCOMPARE(FFm->ListQr->SQL(), SQLFor(QStringLiteral("Default")));
        Dialogs().AnswerText(QStringLiteral("Летом"));
        FFm->AddList->click();
        FFm->DelList->click();
        QCOMPARE(BoxNames(), QStringList{u"Default"_s});
        QCOMPARE(BoxText(), QStringLiteral("Default"));
        QCOMPARE(Dialogs().ShownDialogs().size(), 1);
        QCOMPARE(Db().CommittedCount(u"WishList"_s), 0);
    }

    // answer is the button index of the delete-list question, where 0 deletes the plans, 1 moves
    // them and 2 cancels. chosen and cancelChooser steer the chooser when answer is 1, and gone
    // says whether the list must leave the box.
    void deletingAListWithEachAnswer_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("cancelChooser");
        QTest::addColumn<QStringList>("buyAfter");
        QTest::addColumn<QStringList>("defaultAfter");
        QTest::addColumn<bool>("gone");
        const QStringList buy{u"It's \"Irish\""_s, u"Война и мир"_s};
        QTest::newRow("delete the plans")
            << 0 << QString() << false << QStringList() << QStringList{u"Анна Каренина"_s} << true;
        QTest::newRow("move the plans") << 1 << QStringLiteral("default") << false << QStringList()
                                        << QStringList{u"It's \"Irish\""_s, u"Анна Каренина"_s, u"Война и мир"_s}
                                        << true;
        // Cancelling the chooser, with or without a made-up name, leaves every plan in place.
        QTest::newRow("move, chooser cancelled")
            << 1 << QString() << true << buy << QStringList{u"Анна Каренина"_s} << false;
        QTest::newRow("move, list made up, chooser cancelled")
            << 1 << QStringLiteral("Осенью") << true << buy << QStringList{u"Анна Каренина"_s} << false;
        // Reread already holds Война и мир, so moving Buy's plans there is refused as a whole, and
        // even It's "Irish" stays in Buy.
        QTest::newRow("move refused") << 1 << Reread << false << buy << QStringList{u"Анна Каренина"_s} << false;
        QTest::newRow("cancel") << 2 << QString() << false << buy << QStringList{u"Анна Каренина"_s} << false;
    }

    void deletingAListWithEachAnswer() {
        QFETCH(int, answer);
        QFETCH(QString, chosen);
        QFETCH(bool, cancelChooser);
        QFETCH(bool, gone);
        Start();
        Choose(Buy);
        const QStringList before = BoxNames();
        // Remembered so the move case can prove a moved plan keeps its original add date.
        const double warDate =
            Db().Committed(QStringLiteral("SELECT AddDate FROM WishList WHERE ROWID = %1").arg(FIds.BuyWar)).toDouble();
        Dialogs().AnswerQuestion(answer);
        // MakeUp is set only when the chooser is cancelled with a name, which is the
        // made-up-then-cancelled row; in the plain move row the name is simply selected.
        if (answer == 1)
            AnswerChooser({chosen, cancelChooser && !chosen.isEmpty(), cancelChooser});
        FFm->DelList->click();
        // The question is always the first dialog, ahead of any chooser prompt or refusal message.
        const TScriptedDialogs::Shown question = Dialogs().ShownDialogs().at(0);
        QCOMPARE(question.Caption, QStringLiteral("Удаление списка"));
        QCOMPARE(question.Text, QStringLiteral("Вы собираетесь удалить список Купить\n\rЧто будем делать с "
                                               "находящимися в нем записями?"));
        QCOMPARE(question.Buttons, QStringList({u"Удалить записи"_s, u"Переместить в другой список"_s, u"Отмена"_s}));
        // The default button is the cancel, index 2.
        QCOMPARE(question.DefaultButton, 2);
        if (answer == 1) {
            // The chooser offers every name in the box except the list being deleted.
            QStringList offered = before;
            offered.removeAll(Buy);
            QCOMPARE(FOffered, offered);
        }
        QTEST(CommittedPlans(Buy), "buyAfter");
        QTEST(CommittedPlans(QStringLiteral("default")), "defaultAfter");
        // Whatever the answer, Reread keeps its plans and no book is deleted.
        QCOMPARE(CommittedPlans(Reread), QStringList({u"Война и мир"_s, u"Сирота"_s}));
        QCOMPARE(Db().CommittedCount(u"Books"_s), 4);
        if (gone) {
            QVERIFY(!BoxNames().contains(Buy));
            // After a list is deleted, the selection goes back to the first name and the query
            // follows it.
            QCOMPARE(FFm->WLNameCmb->currentIndex(), 0);
            QCOMPARE(FFm->MessagePanel->text(), QStringLiteral("Список удален"));
            QCOMPARE(FFm->ListQr->SQL(), SQLFor(BoxText()));
        } else {
            // A list made up in the chooser stays offered beside the list that keeps its plans.
            QCOMPARE(BoxNames(), cancelChooser && !chosen.isEmpty() ? before + QStringList{chosen} : before);
            QCOMPARE(BoxText(), Buy);
            QCOMPARE(Titles(), QStringList({u"Война и мир"_s, u"It's \"Irish\""_s}));
            QVERIFY(FFm->MessagePanel->text().isEmpty());
        }
        if (answer == 1 && gone)
            QCOMPARE(Db().Committed(QStringLiteral("SELECT AddDate FROM WishList WHERE ROWID = %1").arg(FIds.BuyWar))
                         .toDouble(),
                     warDate);
        // The refusal message names the first book that Reread already holds.
        if (chosen == Reread)
            QCOMPARE(Dialogs().ShownDialogs().last().Text,
                     QStringLiteral("Книга \"Война и мир\" уже есть в списке \"Перечитать\". Ничего не изменено."));
        // Nothing half-done waits for a later commit.
        Db().DB().Commit();
        // After a commit from the window's own connection, Buy must still match the committed
        // expectation.
        QTEST(CommittedPlans(Buy), "buyAfter");
    }

    // The answer indexes the journal question's buttons: start date, end date, no date and cancel.
    void movingIntoTheJournalWithEachAnswer_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("end");
        QTest::newRow("start date") << 0 << true << false;
        QTest::newRow("end date") << 1 << false << true;
        QTest::newRow("no dates") << 2 << false << false;
        QTest::newRow("cancel") << 3 << false << false;
    }

    // Row 1 of Buy in grid order is It's "Irish", and Ctrl+R sent to the window starts the move to
    // the journal.
    void movingIntoTheJournalWithEachAnswer() {
        QFETCH(int, answer);
        QFETCH(bool, start);
        QFETCH(bool, end);
        Start();
        Choose(Buy);
        ClickRow(1);
        Dialogs().AnswerQuestion(answer);
        QTest::keyClick(FFm.get(), Qt::Key_R, Qt::ControlModifier);
        const TScriptedDialogs::Shown question = Dialogs().ShownDialogs().at(0);
        QCOMPARE(question.Caption, QStringLiteral("Перемещение записи"));
        QCOMPARE(question.Text, QStringLiteral("Вы собираетесь переместить выбранную книгу (It's \"Irish\") в список "
                                               "прочитанного\n\rМожно добавить сегодняшнюю дату как..."));
        QCOMPARE(question.Buttons,
                 QStringList({u"Дату начала"_s, u"Дату окончания"_s, u"Не добавлять"_s, u"Отмена"_s}));
        // The default button is "start date", index 0.
        QCOMPARE(question.DefaultButton, 0);
        if (answer == 3) {
            QCOMPARE(Db().CommittedCount(u"ReadList"_s), 0);
            QCOMPARE(CommittedPlans(Buy).size(), 2);
            QVERIFY(FFm->MessagePanel->text().isEmpty());
            return;
        }
        // Only the selected book reaches the journal, and its plan leaves Buy.
        QCOMPARE(Db().CommittedCount(u"ReadList"_s), 1);
        QCOMPARE(CommittedInt(QStringLiteral("SELECT BookID FROM ReadList")), FIds.Irish);
        const QVariant startDate = Db().Committed(QStringLiteral("SELECT StartDate FROM ReadList"));
        const QVariant endDate = Db().Committed(QStringLiteral("SELECT EndDate FROM ReadList"));
        // Each date column stays null unless its button was chosen, and a chosen date is today at
        // midnight.
        QCOMPARE(startDate.isNull(), !start);
        QCOMPARE(endDate.isNull(), !end);
        if (start)
            QCOMPARE(startDate.toDouble(), TodayJulian());
        if (end)
            QCOMPARE(endDate.toDouble(), TodayJulian());
        QCOMPARE(CommittedPlans(Buy), QStringList{u"Война и мир"_s});
        QCOMPARE(Titles(), QStringList{u"Война и мир"_s});
        QCOMPARE(FFm->MessagePanel->text(),
                 QStringLiteral("Выбранные записи успешно перенесены в список прочитанного"));
    }

    // In the second row, a trigger aborts the journal insert for Сирота. Zero moved means the
    // other book's insert and its plan deletion are undone as well, because both plans move in one
    // step.
    void movingSeveralIntoTheJournalIsOneStep_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("moved");
        QTest::newRow("all move") << QString() << 2;
        QTest::newRow("one refused, none move")
            << QStringLiteral("CREATE TRIGGER keep BEFORE INSERT ON ReadList WHEN new.BookID = (SELECT ROWID FROM "
                              "Books WHERE Title = 'Сирота') BEGIN SELECT RAISE(ABORT, 'kept'); END;")
            << 0;
    }

    void movingSeveralIntoTheJournalIsOneStep() {
        QFETCH(QString, script);
        QFETCH(int, moved);
        Start(true, script);
        Choose(Reread);
        QTest::keyClick(FFm.get(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(FFm->ListGd->SelectedCount(), 2);
        // Answer 2 adds no dates, so the journal row is checked only by count.
        Dialogs().AnswerQuestion(2);
        FFm->MoveToReadItm->trigger();
        QCOMPARE(Dialogs().ShownDialogs().at(0).Text,
                 QStringLiteral("Вы собираетесь переместить выбранные книги (2) в список прочитанного\n\rМожно "
                                "добавить сегодняшнюю дату как..."));
        if (moved == 0)
            QVERIFY(Dialogs().ShownDialogs().last().Text.contains(QStringLiteral("kept")));
        // Committing the window's connection first shows nothing half-done was left pending.
        Db().DB().Commit();
        QCOMPARE(Db().CommittedCount(u"ReadList"_s), moved);
        QCOMPARE(CommittedPlans(Reread).size(), 2 - moved);
    }

    // list is the source list; target and rereadAfter are the expected committed plans, and
    // refusal is the title named in the refusal message, or empty.
    void movingToAnotherList_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<TChooserAnswer>("answer");
        QTest::addColumn<QStringList>("target");
        QTest::addColumn<QStringList>("rereadAfter");
        QTest::addColumn<QString>("refusal");
        // Rows clicked in this order (Ctrl held after the first); none: Ctrl+A.
        QTest::addColumn<QList<int>>("clicks");
        const QStringList reread{u"Война и мир"_s, u"Сирота"_s};
        QTest::newRow("to default") << Reread << TChooserAnswer{QStringLiteral("default")}
                                    << QStringList{u"Анна Каренина"_s, u"Война и мир"_s, u"Сирота"_s} << QStringList()
                                    << QString() << QList<int>();
        // A cancelled chooser changes nothing, and default keeps its single plan.
        QTest::newRow("cancelled") << Reread << TChooserAnswer{QString(), false, true}
                                   << QStringList{u"Анна Каренина"_s} << reread << QString() << QList<int>();
        // The book the target holds comes second: the first plan's move must not stay.
        QTest::newRow("refused as a whole")
            << Reread << TChooserAnswer{Buy} << QStringList{u"It's \"Irish\""_s, u"Война и мир"_s} << reread
            << QStringLiteral("Война и мир") << QList<int>{1, 0};
        // Only Война и мир is clicked, so only it moves and Сирота stays in Reread.
        QTest::newRow("one row") << Reread << TChooserAnswer{QStringLiteral("default")}
                                 << QStringList{u"Анна Каренина"_s, u"Война и мир"_s} << QStringList{u"Сирота"_s}
                                 << QString() << QList<int>{0};
        // "Default" already holds Сирота, and row 1 is Сирота, so the single move is refused.
        QTest::newRow("one row refused") << Reread << TChooserAnswer{QStringLiteral("Default")}
                                         << QStringList{u"Сирота"_s} << reread << QStringLiteral("Сирота")
                                         << QList<int>{1};
        // A made-up name with an apostrophe and double quotes. Its plans are checked in the MakeUp
        // branch, which is why target is empty here.
        QTest::newRow("to a list made up") << Reread << TChooserAnswer{QStringLiteral("Д'Арт \"к\""), true}
                                           << QStringList{} << QStringList() << QString() << QList<int>();
    }

    void movingToAnotherList() {
        QFETCH(QString, list);
        QFETCH(TChooserAnswer, answer);
        QFETCH(QStringList, rereadAfter);
        QFETCH(QString, refusal);
        QFETCH(QList<int>, clicks);
        Start();
        Choose(list);
        if (clicks.isEmpty())
            QTest::keyClick(FFm.get(), Qt::Key_A, Qt::ControlModifier);
        for (qsizetype i = 0; i < clicks.size(); ++i)
            ClickRow(clicks[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        // The expected offer is every box name except the source list, taken before the chooser
        // can add one.
        QStringList offered = BoxNames();
        offered.removeAll(list);
        AnswerChooser(answer);
        FFm->MoveItm->trigger();
        QCOMPARE(FOffered, offered);
        QCOMPARE(CommittedPlans(Reread), rereadAfter);
        if (answer.MakeUp) {
            QCOMPARE(CommittedPlans(answer.Choose), QStringList({u"Война и мир"_s, u"Сирота"_s}));
            QVERIFY(BoxNames().contains(answer.Choose));
        } else if (!answer.Cancel) {
            QTEST(CommittedPlans(answer.Choose), "target");
        }
        if (!refusal.isEmpty())
            QCOMPARE(Dialogs().ShownDialogs().last().Text,
                     QStringLiteral("Книга \"%1\" уже есть в списке \"%2\". Ничего не изменено.")
                         .arg(refusal, answer.Choose));
        // The grid reloads to the rows left in the source list, and the window stays on that list.
        QCOMPARE(FFm->ListQr->RecordCount(), rereadAfter.size());
        QCOMPARE(BoxText(), list);
        // The committed state after this commit must match the one before it, so nothing was left
        // pending.
        Db().DB().Commit();
        QCOMPARE(CommittedPlans(Reread), rereadAfter);
    }

    // The book and plan are added straight through DBOperations and committed, and Reactivate then
    // reloads, so the box holds only "Единственный". With no other list to offer, the chooser
    // offers "Default" as the target.
    void theOnlyListOffersDefault() {
        Start(false);
        const int book = DBOperations::AddBook({QStringLiteral("Одна"), QString(), QString(), -1});
        DBOperations::AddPlan(book, QStringLiteral("Единственный"));
        Db().DB().Commit();
        Reactivate();
        QCOMPARE(BoxNames(), QStringList{u"Единственный"_s});
        AnswerChooser({QStringLiteral("Default")});
        FFm->MoveItm->trigger();
        QCOMPARE(FOffered, QStringList{u"Default"_s});
        QCOMPARE(CommittedPlans(QStringLiteral("Default")), QStringList{u"Одна"_s});
    }

    // Names with quotes, a percent marker and the SQL comment mark go into SQL only as literals.
    void oddListNamesFilterRenameAndDelete_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophe") << QStringLiteral("Д'Артаньян's");
        QTest::newRow("double quote") << QStringLiteral("\"Лучшее\"");
        // Adds a %1 marker and a trailing percent sign, which must pass through the message texts
        // and the SQL unchanged.
        QTest::newRow("both and a marker") << QStringLiteral("It's \"%1\" -- 100%");
    }

    // The rename moves both of Buy's plans to the new name. After a reload the name is still
    // offered because the database now holds it. Choosing another list and then coming back checks
    // the filter rebuilt from the literal. Deleting the list then leaves four of the fixture's six
    // plans.
    void oddListNamesFilterRenameAndDelete() {
        QFETCH(QString, name);
        Start();
        Choose(Buy);
        Dialogs().AnswerText(name);
        FFm->EditList->click();
        QCOMPARE(Dialogs().ShownDialogs().last().Caption, QStringLiteral("Переименование списка"));
        QCOMPARE(Dialogs().ShownDialogs().last().Text, QStringLiteral("Введите новое название списка:"));
        QCOMPARE(FFm->MessagePanel->text(), QStringLiteral("Список переименован"));
        QCOMPARE(CommittedPlans(name), QStringList({u"It's \"Irish\""_s, u"Война и мир"_s}));
        QCOMPARE(CommittedPlans(Buy), QStringList());
        QCOMPARE(BoxText(), name);
        QCOMPARE(Titles().size(), 2);
        Reactivate();
        Choose(QStringLiteral("default"));
        Choose(name);
        QCOMPARE(Titles(), QStringList({u"Война и мир"_s, u"It's \"Irish\""_s}));
        Dialogs().AnswerQuestion(0);
        FFm->DelList->click();
        QVERIFY(
            Dialogs().ShownDialogs().last().Text.startsWith(QStringLiteral("Вы собираетесь удалить список ") + name));
        QCOMPARE(CommittedPlans(name), QStringList());
        QVERIFY(!BoxNames().contains(name));
        QCOMPARE(Db().CommittedCount(u"WishList"_s), 4);
    }

    // Both a name that differs only in Latin letter case and the list's own name are refused with
    // the same message.
    void renamingRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("name taken, Latin case aside")
            << QStringLiteral("DEFAULT")
            << QStringLiteral("Список с таким названием уже существует! Придумайте другое");
        QTest::newRow("own name") << Reread
                                  << QStringLiteral("Список с таким названием уже существует! Придумайте другое");
    }

    void renamingRefusals() {
        QFETCH(QString, name);
        Start();
        Choose(Reread);
        Dialogs().AnswerText(name);
        FFm->EditList->click();
        QTEST(Dialogs().ShownDialogs().last().Text, "message");
        QCOMPARE(BoxText(), Reread);
        QCOMPARE(CommittedPlans(Reread), QStringList({u"Война и мир"_s, u"Сирота"_s}));
    }

    // A list name the box does not hold yet, but the database does: the book already on it refuses the rename.
    void renamingOntoAListHoldingABookIsRefusedAsAWhole() {
        Start();
        Choose(Buy);
        // Committed outside the window, so the box has not heard of "Скрытый" when the rename is
        // attempted.
        DBOperations::AddPlan(FIds.Anna, QStringLiteral("Скрытый"));
        DBOperations::AddPlan(FIds.Irish, QStringLiteral("Скрытый"));
        Db().DB().Commit();
        Dialogs().AnswerText(QStringLiteral("Скрытый"));
        FFm->EditList->click();
        QCOMPARE(Dialogs().ShownDialogs().last().Text,
                 QStringLiteral("Книга \"It's \"Irish\"\" уже есть в списке \"Скрытый\". Ничего не изменено."));
        QCOMPARE(BoxText(), Buy);
        Db().DB().Commit();
        QCOMPARE(CommittedPlans(Buy), QStringList({u"It's \"Irish\""_s, u"Война и мир"_s}));
        QCOMPARE(CommittedPlans(QStringLiteral("Скрытый")), QStringList({u"It's \"Irish\""_s, u"Анна Каренина"_s}));
    }

    // The answer is 0 for yes and 1 for no. all selects both rows of Reread; otherwise row 1,
    // Сирота, is clicked.
    void deletingPlans_data() {
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("one, yes") << false << 0 << QStringLiteral("Удалить выбранную запись (Сирота) из планов?")
                                  << QStringList{u"Война и мир"_s};
        QTest::newRow("one, no") << false << 1 << QStringLiteral("Удалить выбранную запись (Сирота) из планов?")
                                 << QStringList{u"Война и мир"_s, u"Сирота"_s};
        QTest::newRow("all, yes") << true << 0 << QStringLiteral("Удалить выбранные записи (2) из планов?")
                                  << QStringList();
    }

    void deletingPlans() {
        QFETCH(bool, all);
        QFETCH(int, answer);
        QFETCH(QStringList, after);
        Start();
        Choose(Reread);
        if (all)
            FFm->SelectAllBtn->click();
        else
            ClickRow(1);
        Dialogs().AnswerQuestion(answer);
        // Delete pressed on the grid asks first; the question names a single selected title, or
        // the count when several are selected.
        QTest::keyClick(FFm->ListGd, Qt::Key_Delete);
        QCOMPARE(Dialogs().ShownDialogs().at(0).Caption, QStringLiteral("Удаление"));
        QTEST(Dialogs().ShownDialogs().at(0).Text, "question");
        QCOMPARE(CommittedPlans(Reread), after);
        QCOMPARE(FFm->ListQr->RecordCount(), after.size());
        QCOMPARE(FFm->MessagePanel->text(), answer == 0 ? QStringLiteral("Удаление прошло успешно") : QString());
        // The books stay in the library.
        QCOMPARE(Db().CommittedCount(u"Books"_s), 4);
    }

    // Deleting a whole list, or several plans, copies the database first; moving the plans deletes nothing.
    void deletingListsAndPlansCopiesTheDatabase_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<int>("plansInCopy");
        // reasons are the backup reasons expected for the copy; 6 is the fixture's committed plan
        // count, which the copy must hold in full.
        QTest::newRow("list, delete the plans") << "list" << QStringList{u"перед удалением списка планов"_s} << 6;
        // A cancelled list deletion and a single-plan deletion make no copy.
        QTest::newRow("list, cancel") << "list cancelled" << QStringList() << 0;
        QTest::newRow("several plans") << "plans" << QStringList{u"перед удалением записей"_s} << 6;
        QTest::newRow("one plan") << "plan" << QStringList() << 0;
    }
    void deletingListsAndPlansCopiesTheDatabase() {
        QFETCH(QString, what);
        QFETCH(int, plansInCopy);
        Start();
        const int plans = Db().CommittedCount(u"WishList"_s);
        if (what.startsWith(QStringLiteral("list"))) {
            Choose(Buy);
            Dialogs().AnswerQuestion(what == QStringLiteral("list") ? 0 : 2);
            FFm->DelList->click();
        } else {
            Choose(Reread);
            if (what == QStringLiteral("plans"))
                FFm->SelectAllBtn->click();
            else
                ClickRow(1);
            Dialogs().AnswerQuestion(0);
            QTest::keyClick(FFm->ListGd, Qt::Key_Delete);
        }
        QTEST(BackupFiles::Reasons(Db().DB()), "reasons");
        if (plansInCopy) {
            QCOMPARE(plans, plansInCopy);
            // The first backup made still holds every plan, while the live table has lost some.
            QCOMPARE(BackupFiles::Count(BackupFiles::Made(Db().DB()).first().Path, QStringLiteral("WishList")), plans);
            QVERIFY(Db().CommittedCount(u"WishList"_s) < plans);
        }
    }

    // Ctrl+N opens the editor in add mode for the chosen list, and after the save the new plan
    // becomes the current row. A double-click on the current row then opens the editor in edit
    // mode, and the comment it saves lands in the Books row of that book.
    void addingAndEditingGoThroughThePlanEditor() {
        Start();
        Choose(QStringLiteral("Default"));
        QTimer::singleShot(0, this, [] {
            auto* editor = qobject_cast<TWLEditFm*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(editor->windowTitle(), QStringLiteral("Добавление записи"));
            QCOMPARE(editor->ListName, QStringLiteral("Default"));
            editor->BookEd->setText(QStringLiteral("Новая"));
            editor->ApplyBtn->click();
        });
        QTest::keyClick(FFm.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(CommittedPlans(QStringLiteral("Default")), QStringList({u"Новая"_s, u"Сирота"_s}));
        QCOMPARE(FFm->ListQr->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("Новая"));

        ClickRow(Titles().indexOf(QStringLiteral("Сирота")));
        QTimer::singleShot(0, this, [] {
            auto* editor = qobject_cast<TWLEditFm*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(editor->windowTitle(), QStringLiteral("Редактирование книги"));
            QCOMPARE(editor->BookEd->text(), QStringLiteral("Сирота"));
            QCOMPARE(editor->CommentMm->toPlainText(), QStringLiteral("без автора"));
            QCOMPARE(editor->ListName, QStringLiteral("Default"));
            editor->CommentMm->setPlainText(QStringLiteral("найдена"));
            editor->ApplyBtn->click();
        });
        TDBGrid* grid = FFm->ListGd;
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->Model()->index(FFm->ListQr->RecNo() - 1, 0)).center());
        QCOMPARE(FFm->ListQr->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("Сирота"));
        QCOMPARE(FFm->ListQr->FieldByName(QStringLiteral("Comment")).AsString(), QStringLiteral("найдена"));
        QCOMPARE(
            Db().Committed(QStringLiteral("SELECT Comment FROM Books WHERE ROWID = %1").arg(FIds.Orphan)).toString(),
            QStringLiteral("найдена"));
    }

    void exportFromTheRowMenuOrCtrlS_data() {
        QTest::addColumn<bool>("keys");
        QTest::newRow("row menu item") << false;
        QTest::newRow("Ctrl+S") << true;
    }

    // Export writes the list on show, and only it, through the plans template.
    void exportFromTheRowMenuOrCtrlS() {
        QFETCH(bool, keys);
        Start();
        Choose(Buy);
        QVERIFY(FFm->ExportItm->isEnabled() && FFm->PrintBtn->isEnabled());
        // Export looks for the template at Reports/WL_page.lrf relative to the working directory,
        // so it is copied there first.
        QDir().mkpath(QStringLiteral("Reports"));
        QVERIFY(QFile::copy(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports/WL_page.lrf"),
                            QStringLiteral("Reports/WL_page.lrf")));
        const QString path = QDir::current().filePath(QStringLiteral("Планы.html"));
        Dialogs().AnswerSave(path, 4);
        if (keys)
            QTest::keyClick(FFm->ListGd, Qt::Key_S, Qt::ControlModifier);
        else
            FFm->ExportItm->trigger();
        // Two dialogs are expected, the save prompt followed by the success message. The page must
        // hold only Buy's titles.
        QCOMPARE(Dialogs().ShownDialogs().size(), 2);
        QCOMPARE(Dialogs().ShownDialogs()[0].Kind, QStringLiteral("save"));
        QCOMPARE(Dialogs().ShownDialogs()[1].Text, QStringLiteral("Список успешно экспортирован в файл ") + path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        QVERIFY(page.contains(QStringLiteral("Война и мир")));
        QVERIFY(page.contains(QStringLiteral("Irish")));
        QVERIFY(!page.contains(QStringLiteral("Сирота")));
        QVERIFY(!page.contains(QStringLiteral("Анна Каренина")));
    }

    // Row 1 of Buy is It's "Irish", so the author items send its author's name and the book item
    // sends its title.
    void findItemsAskTheHub() {
        Start();
        Choose(Buy);
        ClickRow(1);
        FFm->FindAuthorItm->trigger();
        FFm->FindAuthorBooksItm->trigger();
        FFm->FindBookItm->trigger();
        QCOMPARE(FNavigator->Calls,
                 QStringList({u"author:O'Brien Flann"_s, u"books:O'Brien Flann"_s, u"book:It's \"Irish\""_s}));
    }

    void titleClicksSortWithoutArrows() {
        Start();
        Choose(Reread);
        QHeaderView* titles = FFm->ListGd->horizontalHeader();
        // A point 5 pixels into the first section and 8 pixels down, inside the header.
        const QPoint onTitle(titles->sectionViewportPosition(0) + 5, 8);
        const QStringList expected[] = {
            {u"Война и мир"_s, u"Сирота"_s}, {u"Сирота"_s, u"Война и мир"_s}, {u"Война и мир"_s, u"Сирота"_s}};
        const QString orders[] = {u"ASC"_s, u"DESC"_s, u""_s};
        // Each click on the title cycles through ascending, descending and no sort. No sort icon
        // ever appears, and the list filter stays in the SQL.
        for (int click = 0; click < 3; ++click) {
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, onTitle);
            QCOMPARE(Titles(), expected[click]);
            QCOMPARE(FFm->Builder().GetSortDir(), orders[click]);
            QVERIFY(FFm->ListGd->Model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
            QCOMPARE(FFm->ListQr->SQL().contains(QStringLiteral("WLName = 'Перечитать'")), true);
        }
    }

    // Lower-case titles and "ё" take their places in the alphabet, both ways.
    void titleSortFollowsTheAlphabet() {
        // The extra titles are committed before the window opens, so Reread holds five plans from
        // the start.
        Start(true, QStringLiteral("INSERT INTO Books (Title) VALUES ('ёж'), ('азбука'), ('Жук');"
                                   "INSERT INTO WishList (BookID, WLName) SELECT ROWID, 'Перечитать' FROM Books"
                                   " WHERE Title IN ('ёж', 'азбука', 'Жук');"));
        Choose(Reread);
        QHeaderView* titles = FFm->ListGd->horizontalHeader();
        const QPoint onTitle(titles->sectionViewportPosition(0) + 5, 8);
        const QStringList ascending{u"азбука"_s, u"Война и мир"_s, u"ёж"_s, u"Жук"_s, u"Сирота"_s};
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, onTitle);
        QCOMPARE(Titles(), ascending);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, onTitle);
        QCOMPARE(Titles(), QStringList(ascending.rbegin(), ascending.rend()));
    }

    // The plan is added through the main connection with CommitRetaining. Reactivation reloads the
    // rows while keeping the chosen list.
    void planMovedElsewhereShowsAtActivation() {
        Start();
        Choose(Buy);
        DBOperations::AddPlan(FIds.Anna, Buy);
        Db().DB().CommitRetaining();
        Reactivate();
        QCOMPARE(Titles().size(), 3);
        QCOMPARE(BoxText(), Buy);
    }

    // Each row gives a key and modifiers that must close the window.
    void keysCloseTheWindowAndTheLayoutIsKept_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }

    void keysCloseTheWindowAndTheLayoutIsKept() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Start();
        // Hides the comment column, so the saved layout must record it as not visible.
        FFm->ListGd->SetColumnVisible(2, false);
        QTest::keyClick(FFm.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!FFm->isVisible());
        // The layout is saved under the window's name, with one key per column title; the
        // added-date column keeps index 3.
        const TIniFile ini(DataFolder::ConfigPath());
        QCOMPARE(ini.ReadString(QStringLiteral("WishListFm"), QStringLiteral("Комментарий_visible"), QString()),
                 QStringLiteral("0"));
        QCOMPARE(ini.ReadString(QStringLiteral("WishListFm"), QStringLiteral("Добавлено_index"), QString()),
                 QStringLiteral("3"));
    }

    // A chooser opened elsewhere (the book lists) makes a list up: the plans window offers it until its next reload.
    void aListMadeUpInAnyChooserIsOffered() {
        Start();
        Choose(Reread);
        // A stand-alone chooser, not owned by the plans window. A name made up there is appended
        // to the plans box without changing its selection or query.
        TLstChooseFm chooser;
        chooser.SetNames(DBOperations::GetWishListNames(), 0);
        Dialogs().AnswerText(QStringLiteral("Из списков"));
        chooser.ADdList->click();
        QCOMPARE(BoxNames().last(), QStringLiteral("Из списков"));
        QCOMPARE(BoxText(), Reread);
        QCOMPARE(FFm->ListQr->SQL(), SQLFor(Reread));
        Reactivate();
        QVERIFY(!BoxNames().contains(QStringLiteral("Из списков")));
    }
};

// Registers the class with the project's test registry; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
TOMELOG_REGISTER_TEST(TestWishListFm)
#include "TestWishListFm.moc"
