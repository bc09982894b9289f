/*
 * Drives the plan editor TWLEditFm as a user would, over a database filled by PlansFixture::Fill
 * and committed before each test. OpenAdd shows the editor in add mode for a list, and OpenEdit
 * loads a stored plan with its book and author. Tests type into fields, steer the book and author
 * look-up lists with keys and clicks, and save with Ctrl+Return. They then read committed rows to
 * see which books, authors and plans exist. Refusals are checked through the scripted dialogs'
 * last message and through committed rows left unchanged.
 */
#include "PlansFixture.h"
#include "TestRegistry.h"
#include "TypeText.h"
#include "WindowFixture.h"
#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "plans/WLEditFm.h"
#include "storage/DataSet.h"
#include "storage/SQLText.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace PlansFixture;

// Saves without the editor's own check, so the database's refusal of a second plan is what stops it.
class TUncheckedWLEditFm : public TWLEditFm {
protected:
    // Calls TReadEditFm's check directly, bypassing TWLEditFm's own override.
    bool ValidateFields() override { return TReadEditFm::ValidateFields(); }
};

// The plan editor driven as a user meets it: typing, the book look-up's keys and clicks, saving in both modes.
class TestWLEditFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    // Owned by the test and replaced on each Open; cleanup destroys it before finishing the
    // fixture.
    std::unique_ptr<TWLEditFm> FFm;
    // Row ids of the authors, books and plans that Fill created.
    Ids FIds{};

    TTempDatabase& Db() { return FFixture->Db(); }
    TScriptedDialogs& Dialogs() { return FFixture->Dialogs(); }

    // A caller may pass a subclass such as TUncheckedWLEditFm; otherwise a plain TWLEditFm is
    // made. Add mode is set before the list name, and then the editor is shown.
    void OpenAdd(const QString& list, std::unique_ptr<TWLEditFm> editor = nullptr) {
        FFm = editor ? std::move(editor) : std::make_unique<TWLEditFm>();
        FFm->SetAddMode();
        FFm->ListName = list;
        QVERIFY(TWindowFixture::Show(*FFm));
    }

    // The helper takes the plan id first, while LoadForEdit takes book, author, then plan.
    void OpenEdit(int planId, int bookId, int authorId, const QString& list) {
        FFm = std::make_unique<TWLEditFm>();
        FFm->LoadForEdit(bookId, authorId, planId);
        FFm->ListName = list;
        QVERIFY(TWindowFixture::Show(*FFm));
    }

    // Reads column 0's display text for every row of the book look-up's model.
    QStringList LookupRows() const {
        QStringList rows;
        TDataSetModel* model = FFm->BooksLb->Model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->DisplayText(row, 0);
        return rows;
    }

    // The six visible fields in a fixed order: title, surname, first name, patronymic, comment,
    // rating.
    QStringList Fields() const {
        return {FFm->BookEd->text(),  FFm->LNameEd->text(),          FFm->FNameEd->text(),
                FFm->PNameEd->text(), FFm->CommentMm->toPlainText(), FFm->RatingCmb->currentText()};
    }

    QString CommittedText(const QString& sql) { return Db().Committed(sql).toString(); }

    // Plans of a list as committed, by book title, sorted.
    QStringList CommittedPlans(const QString& list) {
        // Titles are sorted inside the subquery and joined with '|' into one committed value.
        const QString all = Db().Committed(QStringLiteral("SELECT group_concat(Title, '|') FROM (SELECT Title FROM "
                                                          "WishList JOIN Books ON Books.ROWID = BookID WHERE WLName "
                                                          "= %1 ORDER BY Title)")
                                               .arg(SQLText::TextLiteral(list)))
                                .toString();
        // Splitting an empty string would yield one empty item, so no plans give an empty list.
        return all.isEmpty() ? QStringList() : all.split(QLatin1Char('|'));
    }

    // Ctrl+Return goes to whichever widget has focus, as a user's key press would.
    void Save() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier); }

private slots:
    void init() {
        FFixture = std::make_unique<TWindowFixture>();
        // The fixture data is refilled for every test, so each test starts from four books, two
        // authors and six plans.
        FIds = Fill();
    }

    void cleanup() {
        FFm.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    // Add mode hides the rating and its label and starts with focus on the title.
    void looksAndModes() {
        OpenAdd(Buy);
        QCOMPARE(FFm->windowTitle(), QStringLiteral("Добавление записи"));
        QVERIFY(!FFm->RatingCmb->isVisible());
        for (QLabel* label : FFm->findChildren<QLabel*>())
            QVERIFY2(!label->isVisible() || label->text() != QStringLiteral("Рейтинг:"), "rating label shown");
        QCOMPARE(FFm->BookEd->width(), 425);
        QCOMPARE(FFm->BooksLb->size(), QSize(425, 100));
        // QRect::bottom is top + height - 1, so the list's top at bottom + 1 puts it directly
        // under the title edit.
        QCOMPARE(FFm->BooksLb->geometry().top(), FFm->BookEd->geometry().bottom() + 1);
        QVERIFY(!FFm->BooksLb->isVisible());
        QVERIFY(FFm->AddBtn->isVisible());
        QVERIFY(FFm->BookEd->hasFocus());

        // In edit mode the Add button is hidden and the fields come from the stored book, author
        // and comment.
        OpenEdit(FIds.BuyWar, FIds.War, FIds.Tolstoy, Buy);
        QCOMPARE(FFm->windowTitle(), QStringLiteral("Редактирование книги"));
        QVERIFY(!FFm->AddBtn->isVisible());
        QCOMPARE(Fields(),
                 QStringList({u"Война и мир"_s, u"Толстой"_s, u"Лев"_s, u"Николаевич"_s, u"эпопея"_s, u"5"_s}));
        // Filling the editor starts no look-up.
        QVERIFY(!FFm->BooksLb->isVisible());
        QVERIFY(!FFm->AuthorsLb->isVisible());
    }

    // Typing "и" lists War, Anna and the orphan book in that order. Down moves one row, Up moves
    // back, Down past the last row stays on it, and keypad Enter picks like Return. A book without
    // rating shows "(нет)", and one without author leaves the name fields empty.
    void lookUpKeys_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("fields");
        const QStringList war{u"Война и мир"_s, u"Толстой"_s, u"Лев"_s, u"Николаевич"_s, u"эпопея"_s, u"5"_s};
        const QStringList anna{u"Анна Каренина"_s, u"Толстой"_s, u"Лев"_s, u"Николаевич"_s, u""_s, u"(нет)"_s};
        const QStringList orphan{u"Сирота"_s, u""_s, u""_s, u""_s, u"без автора"_s, u"(нет)"_s};
        QTest::newRow("Enter") << QList<int>{Qt::Key_Return} << war;
        QTest::newRow("Down, Enter") << QList<int>{Qt::Key_Down, Qt::Key_Return} << anna;
        QTest::newRow("Down twice, Up, Enter")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter} << anna;
        QTest::newRow("Down twice, Enter") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << orphan;
        QTest::newRow("past the end stays on the last")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << orphan;
    }

    void lookUpKeys() {
        QFETCH(QList<int>, keys);
        OpenAdd(Buy);
        TypeText(FFm->BookEd, QStringLiteral("и"));
        QVERIFY(FFm->BooksLb->isVisible());
        QCOMPARE(LookupRows(), QStringList({u"Война и мир (Толстой Лев Николаевич)"_s,
                                            u"Анна Каренина (Толстой Лев Николаевич)"_s, u"Сирота (без автора) "_s}));
        // The keys go to the title edit, not the list; the edit steers the list's selection.
        for (int key : keys)
            QTest::keyClick(FFm->BookEd, Qt::Key(key));
        QTEST(Fields(), "fields");
        QVERIFY(!FFm->BooksLb->isVisible());
        QVERIFY(!FFm->AuthorsLb->isVisible());
        // A pick leaves focus in the title and the editor open, so Return here neither saves nor
        // closes.
        QVERIFY(FFm->BookEd->hasFocus());
        QVERIFY(FFm->isVisible());
        // The title set by the pick is no new search: the list stays hidden.
        QVERIFY(!FFm->BooksLb->isVisible());
    }

    void clickingARowPicksIt() {
        OpenAdd(Buy);
        TypeText(FFm->BookEd, QStringLiteral("Iri"));
        // Quotes and the apostrophe come through unchanged in both title and author.
        QCOMPARE(LookupRows(), QStringList{u"It's \"Irish\" (O'Brien Flann)"_s});
        // The click lands at the centre of row 0's rectangle in the list's viewport.
        QTest::mouseClick(FFm->BooksLb->viewport(), Qt::LeftButton, {},
                          FFm->BooksLb->visualRect(FFm->BooksLb->Model()->index(0, 0)).center());
        QCOMPARE(Fields(), QStringList({u"It's \"Irish\""_s, u"O'Brien"_s, u"Flann"_s, u""_s, u""_s, u"3"_s}));
        QVERIFY(!FFm->BooksLb->isVisible());
    }

    void noMatchHidesTheList() {
        OpenAdd(Buy);
        TypeText(FFm->BookEd, QStringLiteral("Вой"));
        QVERIFY(FFm->BooksLb->isVisible());
        // "Вой" grows to "Войны нет", which matches no title, so the list hides.
        TypeText(FFm->BookEd, QStringLiteral("ны нет"));
        QVERIFY(!FFm->BooksLb->isVisible());
        // A click into the title brings the list back only when it has rows.
        QTest::mouseClick(FFm->BookEd, Qt::LeftButton);
        QVERIFY(!FFm->BooksLb->isVisible());
        // Setting "Вой" and then moving focus away leaves the list hidden; the next click into the
        // title shows it because the search now has rows.
        FFm->BookEd->setText(QStringLiteral("Вой"));
        FFm->LNameEd->setFocus();
        QVERIFY(!FFm->BooksLb->isVisible());
        QTest::mouseClick(FFm->BookEd, Qt::LeftButton);
        QVERIFY(FFm->BooksLb->isVisible());
    }

    void aClickIntoTheSurnameDoesNotBringTheAuthorsBack() {
        OpenAdd(Buy);
        FFm->LNameEd->setFocus();
        TypeText(FFm->LNameEd, QStringLiteral("Тол"));
        QVERIFY(FFm->AuthorsLb->isVisible());
        // Leaving the surname hides the author list; returning by a click does not bring it back,
        // but an edit such as Backspace does.
        QTest::mouseClick(FFm->BookEd, Qt::LeftButton);
        QVERIFY(!FFm->AuthorsLb->isVisible());
        QTest::mouseClick(FFm->LNameEd, Qt::LeftButton);
        QVERIFY(!FFm->AuthorsLb->isVisible());
        QTest::keyClick(FFm->LNameEd, Qt::Key_Backspace);
        QVERIFY(FFm->AuthorsLb->isVisible());
    }

    // Fill leaves 4 books and 2 authors. A new title and surname add one of each. A typed or
    // picked existing title adds none: its rating of 5 stays, the typed comment replaces the
    // stored one, and an empty comment keeps "эпопея".
    void savingFindsOrAddsTheBook_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<int>("books");
        QTest::addColumn<int>("authors");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("savedComment");
        QTest::newRow("new book, new author") << "Новая"
                                              << "Новиков" << false << "свежая" << 5 << 3 << ""
                                              << "свежая";
        // The editor shows no rating: a book found by its typed title keeps its own, and its comment when none
        // was typed.
        QTest::newRow("typed book keeps rating") << "Война и мир"
                                                 << "Толстой" << false << "новый" << 4 << 2 << "5"
                                                 << "новый";
        QTest::newRow("typed book keeps comment") << "Война и мир"
                                                  << "Толстой" << false << "" << 4 << 2 << "5"
                                                  << "эпопея";
        QTest::newRow("picked book keeps rating") << "Война" << QString() << true << "новый" << 4 << 2 << "5"
                                                  << "новый";
    }

    void savingFindsOrAddsTheBook() {
        QFETCH(QString, title);
        QFETCH(QString, surname);
        QFETCH(bool, pick);
        QFETCH(QString, comment);
        QFETCH(QString, rating);
        QFETCH(QString, savedComment);
        // The "default" list holds Анна Каренина; none of these books is on it, so each save adds
        // a plan.
        OpenAdd(QStringLiteral("default"));
        TypeText(FFm->BookEd, title);
        if (pick) {
            QTest::keyClick(FFm->BookEd, Qt::Key_Return);
        } else {
            FFm->LNameEd->setText(surname);
            // Only for Толстой is the full name given, so the typed book and author match the
            // stored ones.
            if (surname == QStringLiteral("Толстой")) {
                FFm->FNameEd->setText(QStringLiteral("Лев"));
                FFm->PNameEd->setText(QStringLiteral("Николаевич"));
            }
        }
        FFm->CommentMm->setPlainText(comment);
        Save();
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QTEST(Db().CommittedCount(u"Books"_s), "books");
        QTEST(Db().CommittedCount(u"Authors"_s), "authors");
        const QString bookTitle = pick ? QStringLiteral("Война и мир") : title;
        const QString book =
            QStringLiteral("(SELECT ROWID FROM Books WHERE Title = %1)").arg(SQLText::TextLiteral(bookTitle));
        QCOMPARE(CommittedText(QStringLiteral("SELECT Comment FROM Books WHERE ROWID = ") + book), savedComment);
        QCOMPARE(CommittedText(QStringLiteral("SELECT coalesce(Rating, '') FROM Books WHERE ROWID = ") + book), rating);
        // Exactly one plan for the book on the list, and its ROWID is what LastSavedId reports.
        QCOMPARE(Db().Committed(QStringLiteral("SELECT count(*) FROM WishList WHERE WLName = 'default' AND BookID = ") +
                                book)
                     .toInt(),
                 1);
        QCOMPARE(
            Db().Committed(QStringLiteral("SELECT ROWID FROM WishList WHERE WLName = 'default' AND BookID = ") + book)
                .toInt(),
            FFm->LastSavedId());
    }

    // Ctrl+Shift+Return saves, clears the title and keeps the editor open for the next plan.
    void anotherOneTwiceThenCancelKeepsBoth() {
        OpenAdd(Reread);
        for (const QString& title : {QStringLiteral("Первая"), QStringLiteral("Вторая")}) {
            FFm->BookEd->setText(title);
            QTest::keyClick(FFm->BookEd, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(FFm->isVisible());
            QVERIFY(FFm->BookEd->text().isEmpty());
        }
        QCOMPARE(FFm->SavedIds().size(), 2);
        FFm->CancelBtn->click();
        QCOMPARE(FFm->result(), int(QDialog::Rejected));
        // Cancel after two saves keeps both: Reread ends with its two fixture books plus the two
        // new titles, sorted.
        QCOMPARE(CommittedPlans(Reread), QStringList({u"Война и мир"_s, u"Вторая"_s, u"Первая"_s, u"Сирота"_s}));
    }

    // Keeping the Irish title keeps the plan on the same book (4 books); a new title makes a fifth
    // book and moves the plan to it.
    void editingAPlan_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("books");
        QTest::newRow("same title: same book") << "It's \"Irish\"" << 4;
        QTest::newRow("new title: another book") << "Irish Again" << 5;
    }

    void editingAPlan() {
        QFETCH(QString, title);
        OpenEdit(FIds.BuyIrish, FIds.Irish, FIds.OBrien, Buy);
        FFm->BookEd->setText(title);
        FFm->CommentMm->setPlainText(QStringLiteral("отредактировано"));
        Save();
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QTEST(Db().CommittedCount(u"Books"_s), "books");
        const int book =
            Db().Committed(QStringLiteral("SELECT BookID FROM WishList WHERE ROWID = %1").arg(FIds.BuyIrish)).toInt();
        QCOMPARE(CommittedText(QStringLiteral("SELECT Title FROM Books WHERE ROWID = %1").arg(book)), title);
        QCOMPARE(CommittedText(QStringLiteral("SELECT Comment FROM Books WHERE ROWID = %1").arg(book)),
                 QStringLiteral("отредактировано"));
        // The plan stays on its list whatever its book becomes.
        QCOMPARE(CommittedText(QStringLiteral("SELECT WLName FROM WishList WHERE ROWID = %1").arg(FIds.BuyIrish)), Buy);
        // The book the plan pointed to before stays as it was when the plan moved to another book.
        if (book != FIds.Irish)
            QVERIFY(
                Db().Committed(QStringLiteral("SELECT Comment FROM Books WHERE ROWID = %1").arg(FIds.Irish)).isNull());
    }

    // War is already on Buy, so adding it again or editing the Irish plan onto it is refused. The
    // orphan book sits on "Default", and adding it to "default" succeeds, so the two spellings
    // count as different lists.
    void aBookAlreadyOnTheListIsRefusedAsAWhole_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("refused");
        QTest::newRow("added again") << false << Buy << true;
        QTest::newRow("on Default, added to default") << false << QStringLiteral("default") << false;
        QTest::newRow("edited onto it") << true << Buy << true;
    }

    void aBookAlreadyOnTheListIsRefusedAsAWhole() {
        QFETCH(bool, edit);
        QFETCH(QString, list);
        QFETCH(bool, refused);
        const QString title = list == Buy ? QStringLiteral("Война и мир") : QStringLiteral("Сирота");
        if (edit) {
            OpenEdit(FIds.BuyIrish, FIds.Irish, FIds.OBrien, Buy);
            FFm->LNameEd->setText(QStringLiteral("Толстой"));
            FFm->FNameEd->setText(QStringLiteral("Лев"));
            FFm->PNameEd->setText(QStringLiteral("Николаевич"));
        } else {
            OpenAdd(list);
            // Only War has an author to match; the orphan book is saved without one.
            if (title == QStringLiteral("Война и мир")) {
                FFm->LNameEd->setText(QStringLiteral("Толстой"));
                FFm->FNameEd->setText(QStringLiteral("Лев"));
                FFm->PNameEd->setText(QStringLiteral("Николаевич"));
            }
        }
        FFm->BookEd->setText(title);
        FFm->CommentMm->setPlainText(QStringLiteral("не должно сохраниться"));
        Save();
        // A refusal keeps the editor open; an accepted save closes it.
        QCOMPARE(FFm->isVisible(), refused);
        if (refused) {
            QCOMPARE(Dialogs().ShownDialogs().last().Text,
                     QStringLiteral("Книга \"%1\" уже есть в списке \"%2\". Ничего не изменено.").arg(title, list));
            // Committing first would persist anything the refused save had left pending; the
            // checks below show nothing was: War's comment, the Irish plan's book and the six
            // plans are all unchanged.
            Db().DB().Commit();
            QCOMPARE(CommittedText(QStringLiteral("SELECT Comment FROM Books WHERE ROWID = %1").arg(FIds.War)),
                     QStringLiteral("эпопея"));
            QCOMPARE(CommittedText(QStringLiteral("SELECT BookID FROM WishList WHERE ROWID = %1").arg(FIds.BuyIrish))
                         .toInt(),
                     FIds.Irish);
            QCOMPARE(Db().CommittedCount(u"WishList"_s), 6);
        } else {
            QCOMPARE(CommittedPlans(list), QStringList({u"Анна Каренина"_s, u"Сирота"_s}));
        }
    }

    // Past the editor's check, the database refuses the plan: the author and book saved before it go too.
    void theDatabaseRefusalUndoesTheWholeSave() {
        // The unchecked subclass lets the save reach the database, whose UNIQUE refusal must roll
        // back everything written before it.
        OpenAdd(Buy, std::make_unique<TUncheckedWLEditFm>());
        FFm->BookEd->setText(QStringLiteral("Война и мир"));
        FFm->LNameEd->setText(QStringLiteral("Толстой"));
        FFm->FNameEd->setText(QStringLiteral("Лев"));
        FFm->PNameEd->setText(QStringLiteral("Николаевич"));
        FFm->CommentMm->setPlainText(QStringLiteral("не должно сохраниться"));
        Save();
        QVERIFY(FFm->isVisible());
        QVERIFY(Dialogs().ShownDialogs().last().Text.contains(QStringLiteral("UNIQUE")));
        // -1 means no plan id was kept from the failed save.
        QCOMPARE(FFm->LastSavedId(), -1);
        // The commit makes any leftover writes visible, so unchanged rows prove the author, book
        // and plan writes were all undone.
        Db().DB().Commit();
        QCOMPARE(CommittedText(QStringLiteral("SELECT Comment FROM Books WHERE ROWID = %1").arg(FIds.War)),
                 QStringLiteral("эпопея"));
        QCOMPARE(Db().CommittedCount(u"WishList"_s), 6);
    }
};

TOMELOG_REGISTER_TEST(TestWLEditFm)
#include "TestWLEditFm.moc"
