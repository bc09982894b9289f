#include "formats/booklist/XMLList.h"

#include "formats/booklist/XMLClosed.h"

TXMLList::TXMLList(const QString& fileName) : FTitle(TListDocument::Load(fileName).Title()), FFileName(fileName) {}

void TXMLList::Open() {
    if (IsOpen())
        return;
    FDocument = TListDocument::Load(FFileName);
    FLastIndex = FDocument->Count() - 1;
    First();
}

void TXMLList::Close() {
    FDocument.reset();
}

void TXMLList::CheckOpen() const {
    if (!IsOpen())
        throw EXMLClosed(QStringLiteral("XML file is closed"));
}

int TXMLList::NextBook(int from) const {
    for (int index = from; index <= FLastIndex; ++index)
        if (FDocument->IsBook(index))
            return index;
    return -1;
}

void TXMLList::First() {
    CheckOpen();
    FCursor = 0;
    FEof = NextBook(FCursor) < 0;
}

ListBookRec TXMLList::ReadBook() {
    CheckOpen();
    const int book = NextBook(FCursor);
    // Read past the last book, the record stays as it was and Eof tells the caller.
    if (book < 0) {
        FEof = true;
        return FBook;
    }
    FCursor = book;
    FBook = FDocument->Book(book);
    return FBook;
}

void TXMLList::Next() {
    CheckOpen();
    ++FCursor;
    FEof = NextBook(FCursor) < 0;
}

bool TXMLList::Eof() const {
    CheckOpen();
    return FEof;
}

void TXMLList::SetTitle(const QString& title) {
    Open();
    TListDocument renamed = *FDocument;
    renamed.SetTitle(title);
    renamed.Save(FFileName);
    // Only a list that reached the disk takes the new name.
    FDocument = renamed;
    FLastIndex = FDocument->Count() - 1;
    FTitle = TListDocument::Cut(title);
    // The title moved, so a cursor kept by index would stand on another child.
    First();
}
