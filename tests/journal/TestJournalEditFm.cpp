/*
 * Drives TJournalEditFm through key and mouse events against a fixture database. init seeds one
 * author, a book by that author and a second book without one, and commits them before the form is
 * built. Show sets add mode unless told not to, and Save presses Ctrl+Return, with Shift added to
 * save and keep the dialog open for another entry. CommittedCount rolls back first so that only
 * committed rows count, and Entry reads one journal row as title|start|end with NULL dates spelled
 * out. The tests cover the book look-up, the date panels and clear actions, date checks,
 * add-another, edit mode, and undoing a failed save.
 */
#include "TestRegistry.h"
#include "WindowFixture.h"
#include "editors/BookDetailsPanel.h"
#include "journal/JournalEditFm.h"
#include "journal/MonthPanel.h"
#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "shell/DataFolder.h"
#include "storage/BookDetails.h"
#include "storage/DBOperations.h"
#include "storage/DataSet.h"
#include "storage/TomeDate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// Julian day numbers. Jan11 is ten days after Jan1, and ReadList stores these exact numbers, as
// the Entry results show.
constexpr double Jan1 = 2460310.5; // 1 Jan 2024
constexpr double Jan11 = 2460320.5;
// Shown when the start date is later than the end date.
const QString DateMessage = QStringLiteral("Дата начала больше, чем дата окончания. Попробуйте еще раз");
} // namespace

// The journal entry editor driven as a user meets it: the book look-up, the dates and what a save writes.
class TestJournalEditFm : public QObject {
    Q_OBJECT

    std::unique_ptr<TWindowFixture> FFixture;
    std::unique_ptr<TJournalEditFm> FFm;
    // Row ids of the seeded author and book, set in init and used to check which book an entry
    // points at.
    int FHerbert = -1;
    int FDune = -1;

    // Add mode is set before showing. The edit test sets edit mode itself and passes false so that
    // mode is not overwritten.
    bool Show(bool addMode = true) {
        if (addMode)
            FFm->SetAddMode();
        return TWindowFixture::Show(*FFm);
    }

    // Ctrl+Return saves and closes. With Shift added the save keeps the dialog open, cleared for
    // another entry.
    void Save(QWidget* target, bool another = false) {
        QTest::keyClick(target, Qt::Key_Return,
                        another ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    }

    // Rolling back first discards anything the dialog left uncommitted, so the count shows only
    // what a save committed.
    int CommittedCount(const QString& table) {
        FFixture->Db().DB().Rollback();
        return FFixture->Db().Count(table);
    }

    // The condition defaults to 1 for tests with a single entry. Coalesce turns a NULL date into
    // the text null, so an unset date shows in the comparison.
    QString Entry(const QString& where = QStringLiteral("1")) {
        return FFixture->Db()
            .Scalar(QStringLiteral("SELECT b.Title || '|' || Coalesce(r.StartDate, 'null') || '|' || "
                                   "Coalesce(r.EndDate, 'null') FROM ReadList r JOIN Books b ON b.ROWID = r.BookID "
                                   "WHERE ") +
                    where)
            .toString();
    }

private slots:
    // The second book gets -1 as its author, which the look-up lists as having no author.
    void init() {
        FFixture = std::make_unique<TWindowFixture>();
        FHerbert = DBOperations::AddAuthor({u"Herbert"_s, u"Frank"_s, u""_s});
        FDune = DBOperations::AddBook({u"Dune"_s, u"classic"_s, u"5"_s, FHerbert});
        DBOperations::AddBook({u"Dune Messiah"_s, u""_s, u""_s, -1});
        FFixture->Db().DB().Commit();
        FFm = std::make_unique<TJournalEditFm>();
    }

    void cleanup() {
        FFm.reset();
        FFixture->Finish();
        FFixture.reset();
    }

    // The monkey typed a digit into a calendar of the editor and closed it at once: Qt's typed-date editor, which
    // the calendar never frees, leaked. The calendars take no typed dates, so a digit opens nothing.
    void typedDigitOnCalendarsOpensNothing() {
        QVERIFY(Show());
        // The form must hold three calendars. For each one, the key must leave the frame count and
        // the selected date unchanged, which shows no typed-date editor appeared.
        const QList<QCalendarWidget*> calendars = FFm->findChildren<QCalendarWidget*>();
        QCOMPARE(calendars.size(), 3);
        for (QCalendarWidget* calendar : calendars) {
            auto* view = calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
            QVERIFY(view);
            const qsizetype frames = calendar->findChildren<QFrame*>().size();
            const QDate selected = calendar->selectedDate();
            QTest::keyClick(view, Qt::Key_1);
            QCOMPARE(calendar->findChildren<QFrame*>().size(), frames);
            QCOMPARE(calendar->selectedDate(), selected);
        }
        // Rejecting closes the dialog without any save.
        FFm->reject();
    }

    // The caption switches from the edit title to the add title only when Show sets add mode, so
    // it is read both before and after.
    void captionsAndStartState() {
        QCOMPARE(FFm->windowTitle(), QStringLiteral("Редактирование записи"));
        QVERIFY(Show());
        QCOMPARE(FFm->windowTitle(), QStringLiteral("Добавление записи"));
        QVERIFY(FFm->StartDateEd->text().isEmpty() && FFm->EndDateEd->text().isEmpty());
        QVERIFY(FFm->BookEd->hasFocus());
        QVERIFY(!FFm->BooksLb->isVisible());
        // The buttons stay inside the window whatever size the calendar face asked for.
        QVERIFY(FFm->rect().contains(FFm->CancelBtn->geometry()));
        QVERIFY(FFm->rect().contains(FFm->EMonthPanel->geometry()));
        QVERIFY(!FFm->EMonthPanel->geometry().intersects(FFm->SMonthPanel->geometry()));
    }

    // Typing "dun" matches both books regardless of case. The list names the author in brackets
    // and the book without one with a trailing space.
    void bookLookupShowsAuthorsAndPickFillsEveryField() {
        QVERIFY(Show());
        QTest::keyClicks(FFm->BookEd, u"dun"_s);
        QVERIFY(FFm->BooksLb->isVisible());
        TDataSetModel* model = FFm->BooksLb->Model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->DisplayText(0, 0), QStringLiteral("Dune (Herbert Frank)"));
        QCOMPARE(model->DisplayText(1, 0), QStringLiteral("Dune Messiah (без автора) "));
        // The list's height is held at 2 * 17 + 4, that is 38, for its two matches.
        QCOMPARE(FFm->BooksLb->height(), 2 * 17 + 4);
        // Down then Up lands back on the first row while focus stays in the edit, so Return picks
        // the first book.
        QTest::keyClick(FFm->BookEd, Qt::Key_Down);
        QTest::keyClick(FFm->BookEd, Qt::Key_Up);
        QVERIFY(FFm->BookEd->hasFocus());
        QTest::keyClick(FFm->BookEd, Qt::Key_Return);
        QCOMPARE(FFm->BookEd->text(), QStringLiteral("Dune"));
        QCOMPARE(FFm->LNameEd->text(), QStringLiteral("Herbert"));
        QCOMPARE(FFm->FNameEd->text(), QStringLiteral("Frank"));
        QCOMPARE(FFm->RatingCmb->currentText(), QStringLiteral("5"));
        QCOMPARE(FFm->CommentMm->toPlainText(), QStringLiteral("classic"));
        QVERIFY(!FFm->BooksLb->isVisible());
        // After the pick, focus moves to the surname field, and filling that field must not open
        // the author list.
        QVERIFY(FFm->LNameEd->hasFocus());
        // The picked texts started no look-up of their own.
        QVERIFY(!FFm->AuthorsLb->isVisible());
        // BookAuthQr still holds both matches after the pick.
        QCOMPARE(FFm->BookAuthQr->RecordCount(), 2);

        // A click picks too; a book without author empties the author fields.
        QTest::mouseClick(FFm->BookEd, Qt::LeftButton);
        QVERIFY(FFm->BooksLb->isVisible());
        QTest::mouseClick(FFm->BooksLb->viewport(), Qt::LeftButton, {},
                          FFm->BooksLb->visualRect(model->index(1, 0)).center());
        QCOMPARE(FFm->BookEd->text(), QStringLiteral("Dune Messiah"));
        QVERIFY(FFm->LNameEd->text().isEmpty() && FFm->FNameEd->text().isEmpty());
        QCOMPARE(FFm->RatingCmb->currentIndex(), 0);
        // Appending "zz" leaves no match, so the list hides.
        QTest::keyClicks(FFm->BookEd, u"zz"_s);
        QVERIFY(!FFm->BooksLb->isVisible());
    }

    // Return inside the author list leaves the typed surname alone, while Return in the surname
    // field picks the first match.
    void enterInAuthorListDoesNothingHere() {
        QVERIFY(Show());
        QTest::keyClicks(FFm->LNameEd, u"her"_s);
        QVERIFY(FFm->AuthorsLb->isVisible());
        QTest::keyClick(FFm->AuthorsLb, Qt::Key_Return);
        QCOMPARE(FFm->LNameEd->text(), QStringLiteral("her"));
        // Enter in the surname field still picks.
        QTest::keyClick(FFm->LNameEd, Qt::Key_Return);
        QCOMPARE(FFm->LNameEd->text(), QStringLiteral("Herbert"));
    }

    // A new title and surname create both a book and an author. The dates set through the Julian
    // setters show in the date fields and are stored as those same numbers.
    void newEntryWritesAuthorBookAndDates() {
        QVERIFY(Show());
        QTest::keyClicks(FFm->BookEd, u"Solaris"_s);
        QTest::keyClicks(FFm->LNameEd, u"Lem"_s);
        FFm->SetStartJulian(Jan1);
        FFm->SetEndJulian(Jan11);
        QCOMPARE(FFm->StartDateEd->text(), TTomeDate::JulianToText(Jan1));
        QCOMPARE(FFm->EndDateEd->text(), TTomeDate::JulianToText(Jan11));
        QVERIFY(!FFm->StartDateEd->text().isEmpty());
        Save(FFm->BookEd);
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QCOMPARE(CommittedCount(u"ReadList"_s), 1);
        QCOMPARE(Entry(), QStringLiteral("Solaris|2460310.5|2460320.5"));
        QCOMPARE(FFixture->Db()
                     .Scalar(u"SELECT a.LName FROM Books b JOIN Authors a ON a.ROWID = b.AuthorID "
                             u"WHERE b.Title = 'Solaris'"_s)
                     .toString(),
                 QStringLiteral("Lem"));
        // LastSavedId must equal the id of the one ReadList row.
        QCOMPARE(FFm->LastSavedId(), FFixture->Db().Scalar(u"SELECT ROWID FROM ReadList"_s).toInt());
    }

    // The same title, surname and given name reuse the seeded book. Rating index 2 is stored as
    // "2" and the comment is overwritten, the entry points at that book, and Books stays at two.
    void knownBookIsReusedAndOverwrittenOtherAuthorMakesNewBook() {
        QVERIFY(Show());
        FFm->BookEd->setText(u"Dune"_s);
        FFm->LNameEd->setText(u"Herbert"_s);
        FFm->FNameEd->setText(u"Frank"_s);
        FFm->RatingCmb->setCurrentIndex(2);
        FFm->CommentMm->setPlainText(u"again"_s);
        Save(FFm->CommentMm, true);
        QCOMPARE(FFixture->Db().Count(u"Books"_s), 2);
        QCOMPARE(FFixture->Db()
                     .Scalar(QStringLiteral("SELECT Rating || Comment FROM Books WHERE ROWID = %1").arg(FDune))
                     .toString(),
                 QStringLiteral("2again"));
        QCOMPARE(FFixture->Db().Scalar(u"SELECT BookID FROM ReadList"_s).toInt(), FDune);
        // No dates: both stored as NULL.
        QCOMPARE(Entry(), QStringLiteral("Dune|null|null"));

        // The same title with another surname makes a third book and a second entry.
        FFm->BookEd->setText(u"Dune"_s);
        FFm->LNameEd->setText(u"Anderson"_s);
        Save(FFm->BookEd);
        QCOMPARE(CommittedCount(u"Books"_s), 3);
        QCOMPARE(FFixture->Db().Count(u"ReadList"_s), 2);
    }

    // Both ways of clearing a date are tried: the clear button for the start and a middle-button
    // press for the end.
    void clearedDatesAreStoredAsNull() {
        QVERIFY(Show());
        FFm->BookEd->setText(u"Dune"_s);
        FFm->SetStartJulian(Jan1);
        FFm->SetEndJulian(Jan11);
        FFm->ClrBtn1->click();
        QVERIFY(FFm->StartDateEd->text().isEmpty());
        QTest::mousePress(FFm->EndDateEd, Qt::MiddleButton);
        QVERIFY(FFm->EndDateEd->text().isEmpty());
        Save(FFm->BookEd);
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QCOMPARE(Entry(), QStringLiteral("Dune|null|null"));

        // Only the end cleared: the start stays.
        FFm = std::make_unique<TJournalEditFm>();
        QVERIFY(Show());
        FFm->BookEd->setText(u"Dune Messiah"_s);
        FFm->SetStartJulian(Jan1);
        FFm->SetEndJulian(Jan11);
        // With only the end cleared, ApplyBtn saves a NULL end while the start keeps its number.
        FFm->ClrBtn2->click();
        FFm->ApplyBtn->click();
        QCOMPARE(Entry(u"b.Title = 'Dune Messiah'"_s), QStringLiteral("Dune Messiah|2460310.5|null"));
    }

    // With the start later than the end, the save shows one message, keeps the dialog open and
    // writes nothing.
    void endBeforeStartIsRefusedEqualDatesAccepted() {
        QVERIFY(Show());
        FFm->BookEd->setText(u"Dune"_s);
        FFm->SetStartJulian(Jan11);
        FFm->SetEndJulian(Jan1);
        Save(FFm->BookEd);
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 1);
        QCOMPARE(FFixture->Dialogs().ShownDialogs()[0].Text, DateMessage);
        QVERIFY(FFm->isVisible());
        QCOMPARE(FFixture->Db().Count(u"ReadList"_s), 0);

        // With an empty title as well, the title message comes first.
        FFixture->Dialogs().Reset();
        // With the title empty as well, both problems are reported in order: the title message
        // first, then the date message.
        FFm->BookEd->clear();
        Save(FFm->BookEd);
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 2);
        QCOMPARE(FFixture->Dialogs().ShownDialogs()[0].Text, QStringLiteral("Введите название книги"));
        QCOMPARE(FFixture->Dialogs().ShownDialogs()[1].Text, DateMessage);
        FFixture->Dialogs().Reset();

        // A cleared end date is no end date: nothing to compare.
        FFm->BookEd->setText(u"Dune"_s);
        // With the end cleared, AddBtn saves even though the start is still the later date.
        FFm->ClrBtn2->click();
        FFm->AddBtn->click();
        QCOMPARE(FFixture->Db().Count(u"ReadList"_s), 1);

        // Equal start and end dates pass without any dialog and are stored as equal.
        FFm->BookEd->setText(u"Dune"_s);
        FFm->SetStartJulian(Jan11);
        FFm->SetEndJulian(Jan11);
        Save(FFm->BookEd);
        QVERIFY(FFixture->Dialogs().ShownDialogs().isEmpty());
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QCOMPARE(CommittedCount(u"ReadList"_s), 2);
        QCOMPARE(FFixture->Db().Scalar(u"SELECT count(*) FROM ReadList WHERE StartDate = EndDate"_s).toInt(), 1);
    }

    void addAnotherTwiceThenCancelKeepsBothEntries() {
        QVERIFY(Show());
        FFm->BookEd->setText(u"First"_s);
        FFm->SetStartJulian(Jan1);
        Save(FFm->BookEd, true);
        QVERIFY(FFm->isVisible());
        QVERIFY(FFm->StartDateEd->text().isEmpty());
        QVERIFY(FFm->BookEd->text().isEmpty());
        QVERIFY(FFm->BookEd->hasFocus());
        // The panel keeps its value but no month is pressed any more; the next save without a date stores NULL.
        QVERIFY(!FFm->SMonthPanel->HasDate());
        FFm->BookEd->setText(u"Second"_s);
        FFm->AddBtn->click();
        QCOMPARE(FFm->SavedIds().size(), 2);
        // Cancel after two adds rejects the dialog but keeps both committed entries. SavedIds
        // lists them in the order they were saved, lowest id first.
        FFm->CancelBtn->click();
        QCOMPARE(FFm->result(), int(QDialog::Rejected));
        QCOMPARE(CommittedCount(u"ReadList"_s), 2);
        QCOMPARE(Entry(u"b.Title = 'First'"_s), QStringLiteral("First|2460310.5|null"));
        QCOMPARE(Entry(u"b.Title = 'Second'"_s), QStringLiteral("Second|null|null"));
        QCOMPARE(FFm->SavedIds(), QList<int>({FFixture->Db().Scalar(u"SELECT min(ROWID) FROM ReadList"_s).toInt(),
                                              FFixture->Db().Scalar(u"SELECT max(ROWID) FROM ReadList"_s).toInt()}));
    }

    // An entry for the book without an author is edited to point at the seeded book. The existing
    // row is updated rather than a new one added, and the old book is kept, so Books stays at two.
    void editMovesEntryToAnotherBookAndKeepsTheOld() {
        const int messiah = FFixture->Db().Scalar(u"SELECT ROWID FROM Books WHERE Title = 'Dune Messiah'"_s).toInt();
        // The end date is passed as the text NULL.
        const int entry = DBOperations::AddJournalEntry(messiah, u"2460310.5"_s, u"NULL"_s);
        FFixture->Db().DB().Commit();
        BookRec book;
        AuthorRec author;
        DBOperations::LoadBook(messiah, book, author);
        FFm->SetEditMode();
        FFm->FillEditor(book, author);
        FFm->SetEditId(entry);
        FFm->SetStartJulian(Jan1);
        FFm->SetEndJulian(0); // a NULL end read as a number
        QVERIFY(Show(false));
        QCOMPARE(FFm->windowTitle(), QStringLiteral("Редактирование записи"));
        QVERIFY(!FFm->AddBtn->isVisible());
        QVERIFY(!FFm->BooksLb->isVisible());
        QVERIFY(FFm->EndDateEd->text().isEmpty());
        // A middle-button press empties the title before the new one is typed.
        QTest::mousePress(FFm->BookEd, Qt::MiddleButton);
        QTest::keyClicks(FFm->BookEd, u"Dune"_s);
        FFm->LNameEd->setText(u"Herbert"_s);
        FFm->FNameEd->setText(u"Frank"_s);
        FFm->SetEndJulian(Jan11);
        Save(FFm->BookEd);
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        QCOMPARE(CommittedCount(u"ReadList"_s), 1);
        QCOMPARE(FFixture->Db().Scalar(u"SELECT BookID FROM ReadList"_s).toInt(), FDune);
        QCOMPARE(Entry(), QStringLiteral("Dune|2460310.5|2460320.5"));
        QCOMPARE(FFixture->Db().Count(u"Books"_s), 2);
        QCOMPARE(FFm->SavedIds(), QList<int>({entry}));
    }

    // A temporary trigger makes every ReadList insert fail. The executable folder points at a
    // temporary directory during the test and is reset to empty at the end.
    void failedSaveLeavesNoAuthorOrBookAndKeepsTheDialog() {
        QTemporaryDir logDir;
        DataFolder::SetExecutableFolderForTests(logDir.path());
        QVERIFY(Show());
        FFixture->Db().DB().ExecuteDirect(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON ReadList "
                                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        FFm->BookEd->setText(u"Solaris"_s);
        FFm->LNameEd->setText(u"Lem"_s);
        FFm->SetStartJulian(Jan1);
        Save(FFm->BookEd);
        QVERIFY(FFm->isVisible());
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 1);
        QVERIFY(FFixture->Dialogs().ShownDialogs()[0].Text.contains(QStringLiteral("refused")));
        // The author and book this save created are gone again: the counts equal the seeded one
        // author and two books.
        QCOMPARE(FFixture->Db().Count(u"Authors"_s), 1);
        QCOMPARE(FFixture->Db().Count(u"Books"_s), 2);
        QVERIFY(FFm->SavedIds().isEmpty());
        QCOMPARE(FFm->BookEd->text(), QStringLiteral("Solaris"));
        QCOMPARE(FFm->StartDateEd->text(), TTomeDate::JulianToText(Jan1));

        // Overwriting a known book is taken back as well.
        FFm->BookEd->setText(u"Dune"_s);
        FFm->LNameEd->setText(u"Herbert"_s);
        FFm->FNameEd->setText(u"Frank"_s);
        FFm->RatingCmb->setCurrentIndex(1);
        FFm->AddBtn->click();
        // The seeded rating of 5 is unchanged after the failed save tried index 1.
        QCOMPARE(
            FFixture->Db().Scalar(QStringLiteral("SELECT Rating FROM Books WHERE ROWID = %1").arg(FDune)).toString(),
            QStringLiteral("5"));
        DataFolder::SetExecutableFolderForTests(QString());
        // Two error dialogs in all, one for each failed save.
        QCOMPARE(FFixture->Dialogs().ShownDialogs().size(), 2);
        FFixture->Dialogs().Reset();
    }

    // A picked book brings its details; a save that did not touch them leaves them as they are, and details typed
    // for a new book become that book's.
    void pickedBookBringsItsDetailsAndKeepsThem() {
        // Details for the seeded book are stored and committed before the form opens.
        BookDetailsRec stored;
        stored.Isbn = QStringLiteral("9780306406157");
        stored.SeriesNo = 1;
        BookDetails::Save(FFixture->Db().DB(), FDune, stored);
        FFixture->Db().DB().Commit();
        QVERIFY(Show());
        const QSize folded = FFm->size();
        QTest::keyClicks(FFm->BookEd, QStringLiteral("dun"));
        QTest::keyClick(FFm->BookEd, Qt::Key_Return);
        QCOMPARE(FFm->DetailsPl->IsbnEd->text(), QStringLiteral("9780306406157"));
        // Picking a book with details fills the panel without changing the window size.
        QCOMPARE(FFm->size(), folded);
        Save(FFm->BookEd, true);
        QCOMPARE(CommittedCount(QStringLiteral("ReadList")), 1);
        // Save-and-another left the stored details exactly as they were.
        QCOMPARE(BookDetails::Load(FFixture->Db().DB(), FDune), stored);
        // "Еще одну" cleared the details with the other fields.
        QVERIFY(FFm->DetailsPl->IsbnEd->text().isEmpty());

        QTest::keyClicks(FFm->BookEd, QStringLiteral("Children of Dune"));
        // Ctrl+D opens the details panel, which must fit inside the window together with the
        // buttons.
        QTest::keyClick(FFm->BookEd, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(FFm->rect().contains(FFm->DetailsPl->geometry()));
        QVERIFY(FFm->rect().contains(FFm->CancelBtn->geometry()));
        QTest::keyClicks(FFm->DetailsPl->SeriesNoEd, QStringLiteral("3"));
        QTest::keyClicks(FFm->DetailsPl->PagesEd, QStringLiteral("444"));
        Save(FFm->DetailsPl->PagesEd);
        QCOMPARE(FFm->result(), int(QDialog::Accepted));
        // The series number reads back as 3.0 while the pages read 444, so the two are not stored
        // as the same number type.
        QCOMPARE(FFixture->Db()
                     .Committed(QStringLiteral("SELECT SeriesNo||'|'||Pages FROM BookDetails JOIN Books ON "
                                               "Books.ROWID = BookID WHERE Title = 'Children of Dune'"))
                     .toString(),
                 QStringLiteral("3.0|444"));
    }
};

// Registers the class with the test runner; the moc include serves the Q_OBJECT class in this
// file.
TOMELOG_REGISTER_TEST(TestJournalEditFm)
#include "TestJournalEditFm.moc"
