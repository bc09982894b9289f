#include "plans/WLEditFm.h"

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
const char* const BookAuthQrSQL = "SELECT\n"
                                  "\tCASE\n"
                                  "\t\tWHEN\n"
                                  "\t\t\tAuthorID IS NOT NULL\n"
                                  "\t\tTHEN\n"
                                  "\t\t\tTitle||' ('||RTRIM(Lname||' '||\n"
                                  "\t\t\tCOALESCE(Fname,'')||' '||COALESCE(Pname,''))||')'\n"
                                  "\t\tELSE\n"
                                  "\t\t\tTitle||' (без автора) '\n"
                                  "\t\tEND AS Title,\n"
                                  "\tTitle AS OrigTitle,\n"
                                  "\tRating,\n"
                                  "\tComment,\n"
                                  "\tLName,\n"
                                  "\tFName,\n"
                                  "\tPName\n"
                                  "FROM Books\n"
                                  "LEFT JOIN Authors\n"
                                  "ON AuthorID = Authors.ROWID\n"
                                  "WHERE Title LIKE :T";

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
    BookAuthQr = new TDataSet(TDM::Instance().DB, QStringLiteral("BookAuthQr"), this);
    BookAuthQr->setObjectName(QStringLiteral("BookAuthQr"));
    BookAuthQr->SetSQL(QString::fromUtf8(BookAuthQrSQL));
    BooksLb = new TDBGrid(this);
    BooksLb->setObjectName(QStringLiteral("BooksLb"));
    BooksLb->setGeometry(BookEd->x(), BookEd->geometry().bottom() + 1, TitleWidth, 100);
    TLookupList::Style(BooksLb, QStringLiteral("Title"), true);
    BooksLb->SetGridColors(QColor(233, 232, 249), QColor(233, 232, 249), Qt::black);
    FBookLookup = new TLookupList(BookEd, BooksLb, BookAuthQr, this);
    ErrorHandler::Connect(BookEd, &QLineEdit::textChanged, this, [this] {
        if (!Silent())
            FBookLookup->Search();
    });
    ErrorHandler::Connect(FBookLookup, &TLookupList::Picked, this, [this] { PickBook(); });
}

void TWLEditFm::HideLookups() {
    TReadEditFm::HideLookups();
    FBookLookup->Hide();
}

void TWLEditFm::PickBook() {
    if (FBookLookup->HasRows()) {
        SetTextSilently(BookEd, BookAuthQr->FieldByName(QStringLiteral("OrigTitle")).AsString());
        SetTextSilently(LNameEd, BookAuthQr->FieldByName(QStringLiteral("LName")).AsString());
        CommentMm->setPlainText(BookAuthQr->FieldByName(QStringLiteral("Comment")).AsString());
        SetRatingText(BookAuthQr->FieldByName(QStringLiteral("Rating")).AsString());
        FNameEd->setText(BookAuthQr->FieldByName(QStringLiteral("FName")).AsString());
        PNameEd->setText(BookAuthQr->FieldByName(QStringLiteral("PName")).AsString());
    }
    FBookLookup->Hide();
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

int TWLEditFm::SaveBook() {
    const BookRec book = CollectBook();
    const int found = DBOperations::FindBook(book);
    if (found == -1)
        return DBOperations::AddBook(book);
    // The comment and the rating carried by the hidden box become the book's.
    DBOperations::UpdateBook(found, book);
    return found;
}

void TWLEditFm::SaveData() {
    const int bookId = SaveBook();
    if (EditMode() == ModeEdit)
        DBOperations::UpdatePlan(LastSavedId(), bookId, ListName);
    else
        AddSavedId(DBOperations::AddPlan(bookId, ListName));
}
