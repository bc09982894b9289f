/*
 * Moves book lists between a list file, the list being edited and the Lists table, through the
 * connection held by TDM. Each fill first empties Lists, then inserts every row in one multi-row
 * INSERT when there are any, then commits retaining. Saving reads Lists back into books and hands
 * them to TListDocument to write.
 */
#include "formats/booklist/ListOperations.h"

#include "formats/booklist/IDList.h"
#include "formats/booklist/ListDocument.h"
#include "formats/booklist/XMLList.h"
#include "storage/DM.h"
#include "storage/SQLText.h"

#include <QStringList>

namespace ListOperations {

namespace {

const QString InsertLists = QStringLiteral("INSERT INTO Lists (Title, LName, FName, PName) VALUES ");

TConnection& DB() {
    return TDM::Instance().DB;
}

// The title goes through TextLiteral and the name parts through QuoteText, giving one
// parenthesised tuple of four literals in the column order of InsertLists.
QString Row(const ListBookRec& book) {
    return QStringLiteral("(%1,%2,%3,%4)")
        .arg(SQLText::TextLiteral(book.Title), SQLText::QuoteText(book.LName), SQLText::QuoteText(book.FName),
             SQLText::QuoteText(book.PName));
}

// Walks the list First, ReadBook, Next until Eof, one row per book in file order; closing is left
// to the caller.
QStringList ReadRows(TXMLList& list) {
    QStringList rows;
    list.Open();
    list.First();
    while (!list.Eof()) {
        rows.append(Row(list.ReadBook()));
        list.Next();
    }
    return rows;
}

// Closes the list however the loading ends, so a failed load leaves no document held.
struct TCloser {
    TXMLList& List;
    ~TCloser() { List.Close(); }
};

} // namespace

void FillListsFromFile(TXMLList& list) {
    TCloser closer{list};
    DB().ExecuteDirect(QStringLiteral("DELETE FROM Lists;"));
    const QStringList rows = ReadRows(list);
    // An INSERT with no rows after VALUES is not valid SQL, so an empty list leaves Lists just
    // emptied.
    if (!rows.isEmpty())
        DB().ExecuteDirect(InsertLists + rows.join(QLatin1Char(',')));
    DB().CommitRetaining();
}

void FillListsFromIDs(const TIDList& list) {
    DB().ExecuteDirect(QStringLiteral("DELETE FROM Lists"));
    const QString values = list.ValuesSQL();
    if (!values.isEmpty())
        DB().ExecuteDirect(InsertLists + values);
    DB().CommitRetaining();
}

void SaveListFile(const QString& name, const QString& fileName) {
    TDataSet rows(DB());
    rows.SetSQL(QStringLiteral("SELECT * FROM Lists"));
    rows.Open();
    QList<ListBookRec> books;
    for (rows.First(); !rows.Eof(); rows.Next())
        books.append({rows.FieldByName(QStringLiteral("Title")).AsString(),
                      rows.FieldByName(QStringLiteral("LName")).AsString(),
                      rows.FieldByName(QStringLiteral("FName")).AsString(),
                      rows.FieldByName(QStringLiteral("PName")).AsString()});
    rows.Close();
    TListDocument::FromBooks(name, books).Save(fileName);
}

} // namespace ListOperations
