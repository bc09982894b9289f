/*
 * Attaches a drop-down of matching library books to an editor's title edit. A TDataSet runs the
 * query below, a TDBGrid placed under the edit shows its rows, and a TLookupList ties the edit,
 * grid and query together. Each text change searches unless silent() returns true, and a pick is
 * passed on as this object's Picked. Book, Author and BookId read the query's current row, so they
 * mean something only while it has rows.
 */
#include "editors/BookLookup.h"

#include "editors/LookupList.h"
#include "output/DBGrid.h"
#include "shell/ErrorHandler.h"
#include "storage/DM.h"
#include "storage/DataSet.h"

#include <QLineEdit>

namespace {
// Title is the shown text "title (surname first middle)". The COALESCE calls turn missing names
// into empty strings and RTRIM drops the trailing spaces, so a surname alone gives "title
// (surname)". The LEFT JOIN keeps books with no author, which get a marker instead. OrigTitle
// keeps the bare title for the editor's field. :T is bound by TLookupList.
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
                                  "\tPName,\n"
                                  "\tBooks.ROWID AS BookID\n"
                                  "FROM Books\n"
                                  "LEFT JOIN Authors\n"
                                  "ON AuthorID = Authors.ROWID\n"
                                  "WHERE Title LIKE :T";
} // namespace

// The object is parented to the editor, so it is deleted with it. The grid is a child of the
// editor, so it can lie over the editor's other fields.
TBookLookup::TBookLookup(QLineEdit* title, int width, std::function<bool()> silent, QWidget* editor) : QObject(editor) {
    FQuery = new TDataSet(TDM::Instance().DB, QStringLiteral("BookAuthQr"), this);
    FQuery->setObjectName(QStringLiteral("BookAuthQr"));
    FQuery->SetSQL(QString::fromUtf8(BookAuthQrSQL));
    FGrid = new TDBGrid(editor);
    FGrid->setObjectName(QStringLiteral("BooksLb"));
    // The grid starts one pixel under the title field, at its left edge and 100 pixels high. Later
    // searches fit its height to the rows.
    FGrid->setGeometry(title->x(), title->geometry().bottom() + 1, width, 100);
    // Style reads the grid's width for its single column, so it runs after the geometry is set.
    TLookupList::Style(FGrid, QStringLiteral("Title"), true);
    FLookup = new TLookupList(title, FGrid, FQuery, this);
    // silent is copied into the lambda and asked on every text change. Fills made by the editor
    // itself therefore do not run a search.
    ErrorHandler::Connect(title, &QLineEdit::textChanged, this, [this, silent] {
        if (!silent())
            FLookup->Search();
    });
    connect(FLookup, &TLookupList::Picked, this, &TBookLookup::Picked);
}

bool TBookLookup::HasRows() const {
    return FLookup->HasRows();
}

void TBookLookup::Hide() {
    FLookup->Hide();
}

// The editor's title field gets OrigTitle, not the composed Title with the author in brackets.
BookRec TBookLookup::Book() const {
    BookRec book;
    book.Title = FQuery->FieldByName(QStringLiteral("OrigTitle")).AsString();
    book.Rating = FQuery->FieldByName(QStringLiteral("Rating")).AsString();
    book.Comment = FQuery->FieldByName(QStringLiteral("Comment")).AsString();
    return book;
}

// BookID is the Books ROWID aliased in the query.
int TBookLookup::BookId() const {
    return FQuery->FieldByName(QStringLiteral("BookID")).AsInteger();
}

AuthorRec TBookLookup::Author() const {
    return {FQuery->FieldByName(QStringLiteral("LName")).AsString(),
            FQuery->FieldByName(QStringLiteral("FName")).AsString(),
            FQuery->FieldByName(QStringLiteral("PName")).AsString()};
}
