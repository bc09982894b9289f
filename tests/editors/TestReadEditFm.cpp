/*
 * Drives the book editor inside a window fixture that supplies a test database and scripted
 * dialogs, typing into fields, pressing keys and clicking, then reads back the database and the
 * form's saved ids. Add mode comes from Open, and edit mode from SetEditMode with FillEditor or
 * from LoadForEdit. Ctrl+Enter saves and closes, while Ctrl+Shift+Enter and the add button save
 * and clear the form for another book. The author look-up list under the surname field is checked
 * through its model rows, its query's current record and its height, 17 pixels per row plus 4 for
 * at most five rows. The folded details panel is checked for its effect on size and key order, and
 * for its values across add and edit.
 */
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "editors/BookDetailsPanel.h"
#include "editors/ReadEditFm.h"
#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "shell/DataFolder.h"
#include "storage/DBOperations.h"
#include "storage/DataSet.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Shown when a given name or patronymic is typed without a surname, as the validation test checks.
const QString SurnameMessage = QStringLiteral("Поле \"Фамилия\" является обязательным. Если вы не хотите добавлять "
                                              "автора к книжке, оставьте все поля автора пустыми");
const QString TitleMessage = QStringLiteral("Введите название книги");
} // namespace

// Counts middle-button releases that reach the widgets it watches.
class TMiddleReleaseSpy : public QObject {
public:
    // One count for all the widgets the spy watches; eventFilter returns false, so every event
    // still reaches its target.
    int Releases = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
            ++Releases;
        return false;
    }
};

// The book editor driven as a user meets it: typed fields, keys, the author look-up and its database effects.
class TestReadEditFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    std::unique_ptr<TReadEditFm> FFm;

    // Destroys any earlier form; with addMode false the constructor's mode is kept, and its title
    // is the edit one (see layoutAndModes).
    TReadEditFm* Open(bool addMode = true) {
        FFm = std::make_unique<TReadEditFm>();
        if (addMode)
            FFm->SetAddMode();
        return FFm.get();
    }

    bool Show() { return TWindowFixture::Show(*FFm); }

    // Plain Ctrl+Enter saves and closes; with Shift it saves and keeps the dialog open for the
    // next book.
    void CtrlEnter(QWidget* target, bool shift = false) {
        QTest::keyClick(target, Qt::Key_Return, shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    }

    // What a later rollback cannot take away is what was committed.
    int CommittedCount(const QString& table) {
        // This also drops any pending uncommitted work, so later checks in the same test see
        // committed rows only.
        FFixture->Db().DB().Rollback();
        return FFixture->Db().Count(table);
    }

    QStringList LookupNames() {
        QStringList names;
        // Column 0 holds the display name, surname then given name then patronymic with empty
        // parts left out, as the expected names show.
        TDataSetModel* model = FFm->AuthorsLb->Model();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->DisplayText(row, 0);
        return names;
    }

private slots:
    void init() { FFixture = std::make_unique<TWindowFixture>(); }

    void cleanup() {
        FFm.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    // SetAddMode sets its own title, and the add-another button shows only in this mode; the
    // look-up list starts hidden.
    void layoutAndModes() {
        Open();
        QCOMPARE(FFm->windowTitle(), QStringLiteral("Добавление записи"));
        QCOMPARE(FFm->size(), QSize(440, 239));
        QCOMPARE(FFm->EditMode(), int(TReadEditFm::ModeAdd));
        QVERIFY(Show());
        QVERIFY(FFm->BookEd->hasFocus());
        QVERIFY(!FFm->AuthorsLb->isVisible());
        QVERIFY(FFm->AddBtn->isVisible());
        // Later tests save index 3 as rating 3 and index 5 as 5, while index 0 leaves Rating NULL.
        QCOMPARE(FFm->RatingCmb->itemText(0), QStringLiteral("(нет)"));
        QCOMPARE(FFm->RatingCmb->count(), 6);

        // Built without SetAddMode, a form already carries the edit title.
        auto edit = std::make_unique<TReadEditFm>();
        QCOMPARE(edit->windowTitle(), QStringLiteral("Редактирование книги"));
        edit->SetEditMode();
        edit->show();
        QVERIFY(!edit->AddBtn->isVisible());
        QCOMPARE(edit->EditMode(), int(TReadEditFm::ModeEdit));
        QCOMPARE(edit->LastSavedId(), -1);
        // The edit id becomes the first saved id and later saves are appended, so LastSavedId goes
        // from -1 while empty to 9.
        edit->SetEditId(7);
        edit->AddSavedId(9);
        QCOMPARE(edit->SavedIds(), QList<int>({7, 9}));
        QCOMPARE(edit->LastSavedId(), 9);
    }

    // A title alone is a valid book: no author row is made, AuthorID, Rating and Comment stay
    // NULL, and the only saved id is the new ROWID.
    void titleOnlySavesBookWithoutAuthorAndCommits() {
        Open();
        QVERIFY(Show());
        QTest::keyClicks(FFm->BookEd, u"Dune"_s);
        CtrlEnter(FFm->BookEd);
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QVERIFY(!FFm->isVisible());
        QCOMPARE(CommittedCount(u"Books"_s), 1);
        // This count runs after the rollback in CommittedCount, so it also sees committed rows
        // only.
        QCOMPARE(FFixture->Db().Count(u"Authors"_s), 0);
        QCOMPARE(FFixture->Db()
                     .Scalar(u"SELECT AuthorID IS NULL AND Rating IS NULL AND Comment IS NULL FROM Books"_s)
                     .toInt(),
                 1);
        QCOMPARE(FFm->SavedIds(), QList<int>({FFixture->Db().Scalar(u"SELECT ROWID FROM Books"_s).toInt()}));
    }

    // Both checks run before anything is saved, the surname one first, and the refused save keeps
    // the typed text.
    void validationShowsBothMessagesSurnameFirst() {
        Open();
        QVERIFY(Show());
        QTest::keyClicks(FFm->FNameEd, u"Lev"_s);
        CtrlEnter(FFm->FNameEd);
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 2);
        QCOMPARE(FFixture->Dialogs().ShownDialogs()[0].Text, SurnameMessage);
        QCOMPARE(FFixture->Dialogs().ShownDialogs()[1].Text, TitleMessage);
        QVERIFY(FFm->isVisible());
        QCOMPARE(FFm->FNameEd->text(), QStringLiteral("Lev"));

        // Only the patronymic without a surname fails alone; the title is there now.
        FFixture->Dialogs().Reset();
        FFm->FNameEd->clear();
        QTest::keyClicks(FFm->PNameEd, u"Nikolaevich"_s);
        QTest::keyClicks(FFm->BookEd, u"War"_s);
        FFm->ApplyBtn->click();
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 1);
        QCOMPARE(FFixture->Dialogs().ShownDialogs()[0].Text, SurnameMessage);
        QVERIFY(FFm->isVisible());
        // These counts run without a rollback, so they show that the refused save wrote no rows,
        // committed or not.
        QCOMPARE(FFixture->Db().Count(u"Books"_s), 0);
        QCOMPARE(FFixture->Db().Count(u"Authors"_s), 0);
        FFixture->Dialogs().Reset();
    }

    void authorLookupMatchesDisplayNameMovesAndPicksByKeys() {
        for (const AuthorRec& a : QList<AuthorRec>{{u"Tolstoy"_s, u"Lev"_s, u"Nikolaevich"_s},
                                                   {u"Tolstaya"_s, u"Tatyana"_s, u""_s},
                                                   {u"Pushkin"_s, u"Aleksandr"_s, u""_s},
                                                   {u"Толстой"_s, u"Алексей"_s, u""_s}})
            DBOperations::AddAuthor(a);
        Open();
        QVERIFY(Show());
        QTest::mouseClick(FFm->LNameEd, Qt::LeftButton);
        // "tolst" matches both Latin surnames regardless of case but not the Cyrillic one. Rows
        // are sorted by display name, Tolstaya before Tolstoy, and two rows make the list 2 × 17 +
        // 4 = 38 pixels high.
        QTest::keyClicks(FFm->LNameEd, u"tolst"_s);
        QVERIFY(FFm->AuthorsLb->isVisible());
        QCOMPARE(LookupNames(), QStringList({u"Tolstaya Tatyana"_s, u"Tolstoy Lev Nikolaevich"_s}));
        QCOMPARE(FFm->AuthorsLb->height(), 2 * 17 + 4);
        // Arrow keys move the query's 1-based current record, while focus and the typed text stay
        // in the surname field.
        QTest::keyClick(FFm->LNameEd, Qt::Key_Down);
        QCOMPARE(FFm->AuthQr->RecNo(), 2);
        QVERIFY(FFm->LNameEd->hasFocus());
        QCOMPARE(FFm->LNameEd->text(), QStringLiteral("tolst"));
        QTest::keyClick(FFm->LNameEd, Qt::Key_Up);
        QCOMPARE(FFm->AuthQr->RecNo(), 1);
        QTest::keyClick(FFm->LNameEd, Qt::Key_Down);
        // Return copies the current record into all three name fields and hides the list, without
        // saving or closing.
        QTest::keyClick(FFm->LNameEd, Qt::Key_Return);
        QVERIFY(FFm->isVisible());
        QCOMPARE(FFm->LNameEd->text(), QStringLiteral("Tolstoy"));
        QCOMPARE(FFm->FNameEd->text(), QStringLiteral("Lev"));
        QCOMPARE(FFm->PNameEd->text(), QStringLiteral("Nikolaevich"));
        QVERIFY(!FFm->AuthorsLb->isVisible());

        // The given name is part of the name that is matched.
        FFm->LNameEd->setText(u"Lev Nik"_s);
        // "Lev Nik" sits in the middle of the display name, so a match need not start at its
        // beginning; one row gives 17 + 4 pixels.
        QCOMPARE(LookupNames(), QStringList({u"Tolstoy Lev Nikolaevich"_s}));
        QCOMPARE(FFm->AuthorsLb->height(), 17 + 4);
        FFm->LNameEd->clear();
        FFm->LNameEd->insert(QStringLiteral("Толст"));
        QCOMPARE(LookupNames(), QStringList({QStringLiteral("Толстой Алексей")}));
        // Cyrillic case is ignored as Latin case is.
        FFm->LNameEd->clear();
        FFm->LNameEd->insert(QStringLiteral("тОЛСТОЙ АЛ"));
        QCOMPARE(LookupNames(), QStringList({QStringLiteral("Толстой Алексей")}));
        // A text that matches no author hides the list.
        QTest::keyClicks(FFm->LNameEd, u"q"_s);
        QVERIFY(!FFm->AuthorsLb->isVisible());
    }

    void lookupQuotesAndPercentAreTextAndClickPicks() {
        DBOperations::AddAuthor({u"O'Brien"_s, u"Flann"_s, u""_s});
        DBOperations::AddAuthor({u"Orwell"_s, u"George"_s, u""_s});
        DBOperations::AddAuthor({u"Oates"_s, u"Joyce"_s, u"Carol"_s});
        Open();
        QVERIFY(Show());
        // The apostrophe is matched as a plain character.
        QTest::keyClicks(FFm->LNameEd, u"O'"_s);
        QCOMPARE(LookupNames(), QStringList({u"O'Brien Flann"_s}));
        FFm->LNameEd->setText(u"o"_s);
        // With "o" all three authors match. The third row by sort order is Orwell, and clicking
        // the centre of its cell picks it just as Return does.
        QCOMPARE(LookupNames().size(), 3);
        QCOMPARE(FFm->AuthorsLb->height(), 3 * 17 + 4);
        const QRect cell = FFm->AuthorsLb->visualRect(FFm->AuthorsLb->Model()->index(2, 0));
        QTest::mouseClick(FFm->AuthorsLb->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(FFm->LNameEd->text(), QStringLiteral("Orwell"));
        QCOMPARE(FFm->FNameEd->text(), QStringLiteral("George"));
        QVERIFY(!FFm->AuthorsLb->isVisible());
        // The surname was set silently, so the last look-up still has its rows and a click shows them again.
        QCOMPARE(FFm->AuthQr->RecordCount(), 3);
        QTest::mouseClick(FFm->LNameEd, Qt::LeftButton);
        QVERIFY(FFm->AuthorsLb->isVisible());
        QTest::mouseClick(FFm->BookEd, Qt::LeftButton);
        QVERIFY(!FFm->AuthorsLb->isVisible());
    }

    void lookupShowsAtMostFiveRows() {
        for (int i = 0; i < 8; ++i)
            DBOperations::AddAuthor({QStringLiteral("Smith%1").arg(i), u""_s, u""_s});
        Open();
        QVERIFY(Show());
        QTest::keyClicks(FFm->LNameEd, u"smi"_s);
        // All eight matches stay in the query while the list grows only to five rows, 5 × 17 + 4 =
        // 89 pixels. Down still walks to record 8, past the visible rows, and keypad Enter picks
        // like Return, giving Smith7, the last of the sorted names.
        QCOMPARE(FFm->AuthQr->RecordCount(), 8);
        QCOMPARE(FFm->AuthorsLb->height(), 5 * 17 + 4);
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(FFm->LNameEd, Qt::Key_Down);
        QCOMPARE(FFm->AuthQr->RecNo(), 8);
        QTest::keyClick(FFm->LNameEd, Qt::Key_Enter);
        QCOMPARE(FFm->LNameEd->text(), QStringLiteral("Smith7"));
    }

    // Committed first, so the rollback inside CommittedCount later cannot remove this author.
    void sameAuthorReusedAnyDifferenceAddsOne() {
        const int tolstoy = DBOperations::AddAuthor({u"Tolstoy"_s, u"Lev"_s, u"Nikolaevich"_s});
        FFixture->Db().DB().Commit();
        Open();
        QVERIFY(Show());
        FFm->BookEd->setText(u"War and Peace"_s);
        FFm->LNameEd->setText(u"Tolstoy"_s);
        FFm->FNameEd->setText(u"Lev"_s);
        FFm->PNameEd->setText(u"Nikolaevich"_s);
        FFm->RatingCmb->setCurrentIndex(5);
        FFm->CommentMm->setPlainText(u"long"_s);
        // The save from the comment field keeps the dialog open. The book reuses the existing
        // author id because all three names match exactly, and rating index 5 with comment "long"
        // reads back as "5long".
        CtrlEnter(FFm->CommentMm, true);
        QVERIFY(FFm->isVisible());
        QCOMPARE(FFixture->Db().Scalar(u"SELECT AuthorID FROM Books WHERE Title = 'War and Peace'"_s).toInt(), tolstoy);
        QCOMPARE(FFixture->Db().Scalar(u"SELECT Rating || Comment FROM Books"_s).toString(), QStringLiteral("5long"));

        FFm->BookEd->setText(u"Childhood"_s);
        FFm->LNameEd->setText(u"Tolstoy"_s);
        FFm->FNameEd->setText(u"Lev"_s);
        // The trailing space in the patronymic is enough to make a different author, so a second
        // author row is made and committed.
        FFm->PNameEd->setText(u"Nikolaevich "_s);
        FFm->ApplyBtn->click();
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QCOMPARE(CommittedCount(u"Authors"_s), 2);
        QVERIFY(FFixture->Db().Scalar(u"SELECT AuthorID FROM Books WHERE Title = 'Childhood'"_s).toInt() != tolstoy);
    }

    void addAnotherTwiceThenCancelKeepsBoth() {
        Open();
        QVERIFY(Show());
        QTest::keyClicks(FFm->BookEd, u"First"_s);
        QTest::keyClicks(FFm->LNameEd, u"Author"_s);
        FFm->RatingCmb->setCurrentIndex(3);
        // After a save with Shift, the fields clear, the rating returns to index 0, the list hides
        // and focus returns to the title.
        CtrlEnter(FFm->BookEd, true);
        QVERIFY(FFm->isVisible());
        QVERIFY(FFm->BookEd->hasFocus());
        QVERIFY(FFm->BookEd->text().isEmpty() && FFm->LNameEd->text().isEmpty());
        QCOMPARE(FFm->RatingCmb->currentIndex(), 0);
        QVERIFY(!FFm->AuthorsLb->isVisible());
        QTest::keyClicks(FFm->BookEd, u"Second"_s);
        // The add button saves like Ctrl+Shift+Enter, so there are now two saved ids in save
        // order.
        FFm->AddBtn->click();
        QCOMPARE(FFm->SavedIds().size(), 2);
        // Cancel closes as rejected but does not undo the two books already committed.
        FFm->CancelBtn->click();
        QCOMPARE(FFm->result(), int(QDialog::Rejected));
        QVERIFY(!FFm->isVisible());
        QCOMPARE(CommittedCount(u"Books"_s), 2);
        QCOMPARE(FFm->SavedIds(),
                 QList<int>({FFixture->Db().Scalar(u"SELECT ROWID FROM Books WHERE Title='First'"_s).toInt(),
                             FFixture->Db().Scalar(u"SELECT ROWID FROM Books WHERE Title='Second'"_s).toInt()}));
        QCOMPARE(FFixture->Db().Scalar(u"SELECT Rating FROM Books WHERE Title='First'"_s).toString(),
                 QStringLiteral("3"));
    }

    void escapeAndCtrlWCloseWithoutSaving_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        // Shift does not stop Escape from closing.
        QTest::newRow("shift+escape") << int(Qt::Key_Escape) << int(Qt::ShiftModifier);
        QTest::newRow("ctrl+w") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }

    void escapeAndCtrlWCloseWithoutSaving() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Open();
        QVERIFY(Show());
        QTest::keyClicks(FFm->CommentMm, u"typed"_s);
        // The key goes to the comment field that holds typed text, and the dialog still closes
        // without writing a book.
        QTest::keyClick(FFm->CommentMm, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!FFm->isVisible());
        QCOMPARE(FFm->result(), int(QDialog::Rejected));
        QCOMPARE(FFixture->Db().Count(u"Books"_s), 0);
    }

    void editModeUpdatesTheBookAndMiddleButtonClears() {
        const int author = DBOperations::AddAuthor({u"Herbert"_s, u"Frank"_s, u""_s});
        // Per the readback below, the values given are title Dune, comment sand, rating 4 and the
        // author id.
        const int book = DBOperations::AddBook({u"Dune"_s, u"sand"_s, u"4"_s, author});
        FFixture->Db().DB().Commit();
        BookRec b;
        AuthorRec a;
        DBOperations::LoadBook(book, b, a);
        Open(false);
        FFm->SetEditMode();
        FFm->FillEditor(b, a);
        FFm->SetEditId(book);
        QVERIFY(Show());
        QCOMPARE(FFm->BookEd->text(), QStringLiteral("Dune"));
        QCOMPARE(FFm->LNameEd->text(), QStringLiteral("Herbert"));
        QCOMPARE(FFm->RatingCmb->currentText(), QStringLiteral("4"));
        QCOMPARE(FFm->CommentMm->toPlainText(), QStringLiteral("sand"));
        // Filling starts no look-up.
        QVERIFY(!FFm->AuthorsLb->isVisible());

        // A middle press resets the rating to index 0, and on a line edit it empties the text and
        // gives the field focus.
        QTest::mousePress(FFm->RatingCmb, Qt::MiddleButton);
        QCOMPARE(FFm->RatingCmb->currentIndex(), 0);
        QTest::mousePress(FFm->BookEd, Qt::MiddleButton);
        QVERIFY(FFm->BookEd->text().isEmpty());
        QVERIFY(FFm->BookEd->hasFocus());
        QTest::mousePress(FFm->FNameEd, Qt::MiddleButton);
        QVERIFY(FFm->FNameEd->text().isEmpty());
        QTest::keyClicks(FFm->BookEd, u"Dune Messiah"_s);
        // Rating index 0 saves NULL. The edit updates the loaded row in place, so there is still
        // one book and the saved ids hold only the edit id.
        CtrlEnter(FFm->BookEd);
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QCOMPARE(CommittedCount(u"Books"_s), 1);
        QCOMPARE(FFixture->Db().Scalar(u"SELECT Title || '|' || Coalesce(Rating, 'null') FROM Books"_s).toString(),
                 QStringLiteral("Dune Messiah|null"));
        // The edited author row stays; a new author "Herbert" without given name is made for the book.
        QCOMPARE(FFixture->Db().Count(u"Authors"_s), 2);
        QCOMPARE(FFm->SavedIds(), QList<int>({book}));
    }

    // The release of the clearing middle click would paste the X11 selection into the field just cleared: it must
    // never reach the field. (Offscreen there is no selection to paste, so the spy behind the window's own filter
    // tells whether the release got through.)
    void middleClickClearsWithoutPasting() {
        // A selection is placed on the clipboard so there is text that could be pasted; each field
        // is then filled, middle-clicked and must end empty.
        QGuiApplication::clipboard()->setText(QStringLiteral("выделенный текст"), QClipboard::Selection);
        Open();
        const QList<QLineEdit*> fields = {FFm->BookEd, FFm->LNameEd, FFm->FNameEd, FFm->PNameEd};
        // Installed on the four fields before the window is shown.
        TMiddleReleaseSpy spy;
        for (QLineEdit* field : fields)
            field->installEventFilter(&spy);
        QVERIFY(Show());
        for (QLineEdit* field : fields) {
            field->setText(QStringLiteral("Дюна"));
            QTest::mouseClick(field, Qt::MiddleButton);
            QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName() + u": "_s + field->text()));
        }
        QCOMPARE(spy.Releases, 0);
        // Elsewhere the middle button keeps its usual meaning.
        FFm->FNameEd->setText(QStringLiteral("Фрэнк"));
        // The middle click in the comment area reaches no line edit, so the given name stays as
        // typed.
        QTest::mouseClick(FFm->CommentMm->viewport(), Qt::MiddleButton);
        QCOMPARE(FFm->FNameEd->text(), QStringLiteral("Фрэнк"));
    }

    // Every row the look-up list shows is whole: the list is as high as its rows.
    void lookupRowsAreWhole() {
        for (int i = 0; i < 8; ++i)
            DBOperations::AddAuthor({QStringLiteral("Smith%1").arg(i), u""_s, u""_s});
        Open();
        QVERIFY(Show());
        QTest::keyClicks(FFm->LNameEd, u"smi"_s);
        TDBGrid* list = FFm->AuthorsLb;
        QVERIFY(list->isVisible());
        // The viewport rect is the visible inside of the list, so each of the five shown rows must
        // fit wholly, not be cut off at the bottom edge.
        const QRect inside = list->viewport()->rect();
        for (int row = 0; row < 5; ++row) {
            const QRect cell = list->visualRect(list->Model()->index(row, 0));
            QVERIFY2(inside.contains(cell), qPrintable(QStringLiteral("row %1 at %2..%3 of %4")
                                                           .arg(row)
                                                           .arg(cell.top())
                                                           .arg(cell.bottom())
                                                           .arg(inside.height())));
        }
    }

    void failedSaveLeavesNothingAndKeepsTheDialog() {
        // The data folder points into a temporary directory only while the failing save runs. It
        // is reset before any check, so a failing QVERIFY, which returns from the test, cannot
        // leave it set.
        QTemporaryDir logDir;
        DataFolder::SetExecutableFolderForTests(logDir.path());
        Open();
        QVERIFY(Show());
        // The temporary trigger makes every insert into Books abort with the text "refused".
        FFixture->Db().DB().ExecuteDirect(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Books "
                                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QTest::keyClicks(FFm->BookEd, u"Dune"_s);
        QTest::keyClicks(FFm->LNameEd, u"Herbert"_s);
        CtrlEnter(FFm->BookEd);
        DataFolder::SetExecutableFolderForTests(QString());
        QVERIFY(FFm->isVisible());
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 1);
        QVERIFY(FFixture->Dialogs().ShownDialogs()[0].Text.contains(QStringLiteral("refused")));
        // The author row for the failed save is gone as well, so the save is undone as a whole;
        // the dialog stays open with the typed text and no saved id.
        QCOMPARE(FFixture->Db().Count(u"Authors"_s), 0);
        QVERIFY(FFm->SavedIds().isEmpty());
        QCOMPARE(FFm->BookEd->text(), QStringLiteral("Dune"));
        QCOMPARE(FFm->LNameEd->text(), QStringLiteral("Herbert"));

        // With the trigger dropped, the same Ctrl+Enter succeeds without retyping: one author
        // committed and one book written.
        FFixture->Db().DB().ExecuteDirect(QStringLiteral("DROP TRIGGER refuse"));
        CtrlEnter(FFm->BookEd);
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QCOMPARE(CommittedCount(u"Authors"_s), 1);
        QCOMPARE(FFixture->Db().Count(u"Books"_s), 1);
        FFixture->Dialogs().Reset();
    }

    // Folded, the details add nothing to the window or its key order; Ctrl+D opens and folds them.
    void detailsStayFoldedUntilOpened() {
        Open();
        QVERIFY(Show());
        QCOMPARE(FFm->size(), QSize(440, 239));
        QVERIFY(!FFm->DetailsOpen());
        QVERIFY(!FFm->DetailsPl->isVisible());
        QCOMPARE(FFm->DetailsBtn->focusPolicy(), Qt::NoFocus);
        QList<QWidget*> chain;
        // Walks the focus chain from the title round back to it, keeping visible widgets that take
        // Tab focus; the folded panel and the no-focus details button must not appear.
        for (QWidget* w = FFm->BookEd->nextInFocusChain(); w != FFm->BookEd; w = w->nextInFocusChain()) {
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus))
                chain << w;
        }
        QCOMPARE(chain, QList<QWidget*>({FFm->RatingCmb, FFm->LNameEd, FFm->FNameEd, FFm->PNameEd, FFm->CommentMm,
                                         FFm->ApplyBtn, FFm->AddBtn, FFm->CancelBtn}));

        // Ctrl+D opens the details, makes the window taller and keeps the panel inside it; a
        // second Ctrl+D returns to exactly 440 × 239.
        QTest::keyClick(FFm->BookEd, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(FFm->DetailsOpen());
        QVERIFY(FFm->DetailsPl->IsbnEd->isVisible());
        QVERIFY(FFm->height() > 239);
        QVERIFY(FFm->rect().contains(FFm->DetailsPl->geometry()));
        QTest::keyClick(FFm->BookEd, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(FFm->size(), QSize(440, 239));
        FFm->DetailsBtn->click();
        QVERIFY(FFm->DetailsOpen());
    }

    // Added with details, edited with new ones, edited again without touching them: each save keeps what is meant.
    void detailsRoundTripThroughTheEditor() {
        Open();
        QVERIFY(Show());
        QTest::keyClicks(FFm->BookEd, QStringLiteral("Dune"));
        FFm->DetailsBtn->click();
        // Worked example: the nine digits 030640615 behind 978 give a 1-and-3 weighted sum of 93,
        // so the check digit is 7 and 9780306406157 is saved. The series number typed as 2,5 is
        // saved as 2.5.
        QTest::keyClicks(FFm->DetailsPl->IsbnEd, QStringLiteral("0-306-40615-2"));
        FFm->DetailsPl->SeriesEd->setText(QStringLiteral("Дюна"));
        QTest::keyClicks(FFm->DetailsPl->SeriesNoEd, QStringLiteral("2,5"));
        QTest::keyClicks(FFm->DetailsPl->PagesEd, QStringLiteral("412"));
        // Ctrl+Enter from a details field saves the whole book.
        CtrlEnter(FFm->DetailsPl->PagesEd);
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        // The id of the new book is used to load it for editing below.
        const int book = FFm->LastSavedId();
        QCOMPARE(FFixture->Db()
                     .Committed(QStringLiteral("SELECT ISBN||'|'||Series||'|'||SeriesNo||'|'||Pages FROM BookDetails "
                                               "WHERE BookID = %1")
                                    .arg(book))
                     .toString(),
                 QStringLiteral("9780306406157|Дюна|2.5|412"));

        Open(false);
        // Loading fills the details panel while it is still folded, showing the ISBN-13 form and
        // the series number with a comma.
        FFm->LoadForEdit(book, -1, book);
        QVERIFY(Show());
        QCOMPARE(FFm->DetailsPl->IsbnEd->text(), QStringLiteral("9780306406157"));
        QCOMPARE(FFm->DetailsPl->SeriesNoEd->text(), QStringLiteral("2,5"));
        FFm->DetailsBtn->click();
        FFm->DetailsPl->PagesEd->setText(QStringLiteral("500"));
        CtrlEnter(FFm->BookEd);
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QCOMPARE(FFixture->Db().Committed(QStringLiteral("SELECT Pages FROM BookDetails")).toInt(), 500);

        Open(false);
        // Only the title changes here, with the details folded and untouched; the saved details
        // keep the ISBN and the 500 pages.
        FFm->LoadForEdit(book, -1, book);
        QVERIFY(Show());
        FFm->BookEd->setText(QStringLiteral("Dune Messiah"));
        CtrlEnter(FFm->BookEd);
        QCOMPARE(FFixture->Db()
                     .Committed(QStringLiteral("SELECT Title||'|'||ISBN||'|'||Pages FROM Books JOIN "
                                               "BookDetails ON BookID = Books.ROWID"))
                     .toString(),
                 QStringLiteral("Dune Messiah|9780306406157|500"));
    }

    // A wrong check digit is named, nothing is saved, and folded details open to show the field.
    void wrongIsbnSavesNothing() {
        Open();
        QVERIFY(Show());
        QTest::keyClicks(FFm->BookEd, QStringLiteral("Dune"));
        // Set while the details are folded; the failing save opens them and puts focus on the ISBN
        // field.
        FFm->DetailsPl->IsbnEd->setText(QStringLiteral("978-0-306-40615-8"));
        CtrlEnter(FFm->BookEd);
        QVERIFY(FFm->isVisible());
        QVERIFY(FFm->DetailsOpen());
        QVERIFY(FFm->DetailsPl->IsbnEd->hasFocus());
        // The twelve digits are those of the worked example above, sum 93, so the message names 7;
        // only dialogs of the message kind are compared.
        QCOMPARE(FFixture->Dialogs().ShownTexts(QStringLiteral("message")),
                 QStringList({QStringLiteral("ISBN «978-0-306-40615-8» неверен: контрольная цифра должна быть 7. "
                                             "Исправьте номер или очистите поле.")}));
        QCOMPARE(FFixture->Db().Count(QStringLiteral("Books")), 0);
        // Neither the book nor its details row is written.
        QCOMPARE(FFixture->Db().Count(QStringLiteral("BookDetails")), 0);
        QVERIFY(FFm->SavedIds().isEmpty());
        FFixture->Dialogs().Reset();
        FFm->DetailsPl->IsbnEd->setText(QStringLiteral("978-0-306-40615-7"));
        CtrlEnter(FFm->BookEd);
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QCOMPARE(CommittedCount(QStringLiteral("BookDetails")), 1);
    }
};

TOMELOG_REGISTER_TEST(TestReadEditFm)
#include "TestReadEditFm.moc"
