#include "plans/WLEditFm.h"

#include "editors/BookLookup.h"
#include "editors/LookupList.h"
#include "output/DBGrid.h"
#include "plans/PlanWrites.h"
#include "shell/ErrorHandler.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/SQLText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
constexpr int TitleWidth = 425;
} // namespace

TWLEditFm::TWLEditFm(QWidget* parent) : TReadEditFm(parent) {
    setObjectName(QStringLiteral("WLEditFm"));
    HideRating();
    BuildBookLookup();
    // Typing a surname still looks authors up, but a click into the field does not bring the list back.
    AuthorLookup()->SetClickShows(false);
    TLookupList::Style(AuthorsLb, QStringLiteral("Name"), true);
}

void TWLEditFm::HideRating() {
    RatingCmb->hide();
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Рейтинг:"))
            label->hide();
    }
    BookEd->resize(TitleWidth, BookEd->height());
}

void TWLEditFm::BuildBookLookup() {
    FBooks = new TBookLookup(
        BookEd, TitleWidth, [this] { return Silent(); }, this);
    BooksLb = FBooks->Grid();
    BookAuthQr = FBooks->Query();
    BooksLb->SetGridColors(QColor(233, 232, 249), QColor(233, 232, 249), Qt::black);
    ErrorHandler::Connect(FBooks, &TBookLookup::Picked, this, [this] { PickBook(); });
}

void TWLEditFm::HideLookups() {
    TReadEditFm::HideLookups();
    FBooks->Hide();
}

void TWLEditFm::PickBook() {
    // Picking fills every field (the hidden rating too) without starting a new look-up.
    if (FBooks->HasRows()) {
        FillEditor(FBooks->Book(), FBooks->Author());
        LoadDetails(FBooks->BookId());
    }
    FBooks->Hide();
}

int TWLEditFm::ExistingBook() {
    BookRec book;
    book.Title = BookEd->text();
    if (!LNameEd->text().isEmpty()) {
        book.AuthorID = DBOperations::FindAuthor({LNameEd->text(), FNameEd->text(), PNameEd->text()});
        if (book.AuthorID == -1)
            return -1;
    }
    return DBOperations::FindBook(book);
}

bool TWLEditFm::ValidateFields() {
    if (!TReadEditFm::ValidateFields())
        return false;
    // Told before anything is written: the database would refuse the plan after the book was saved.
    const int book = ExistingBook();
    const int plan = EditMode() == ModeEdit ? LastSavedId() : -1;
    if (book != -1 && PlanWrites::BookIsOn(book, ListName, plan)) {
        PlanWrites::TellAlreadyOn(windowTitle(), BookEd->text(), SQLText::CutUtf8(ListName, 255));
        return false;
    }
    return true;
}

// The editor shows no rating, so a book found by its typed title keeps the rating it has, and its comment when
// none was typed here.
int TWLEditFm::SaveBook() {
    BookRec book = CollectBook();
    const int found = DBOperations::FindBook(book);
    if (found == -1) {
        const int added = DBOperations::AddBook(book);
        SaveDetails(added);
        return added;
    }
    BookRec stored;
    AuthorRec author;
    DBOperations::LoadBook(found, stored, author);
    book.Rating = stored.Rating;
    if (book.Comment.isEmpty() && EditMode() != ModeEdit)
        book.Comment = stored.Comment;
    DBOperations::UpdateBook(found, book);
    SaveDetails(found);
    return found;
}

void TWLEditFm::SaveData() {
    const int bookId = SaveBook();
    if (EditMode() == ModeEdit)
        DBOperations::UpdatePlan(LastSavedId(), bookId, ListName);
    else
        AddSavedId(DBOperations::AddPlan(bookId, ListName));
}
