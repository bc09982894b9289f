#pragma once

#include "formats/booklist/ListBookRec.h"
#include "formats/booklist/ListDocument.h"

#include <QString>
#include <optional>

// One list file. Created closed, knowing only the list's name; opened to walk its books in file order:
// Open; First; while not Eof: ReadBook, Next; Close.
class TXMLList {
public:
    // Parses the whole file; throws EListFileError naming the file, line and column when it is not a list.
    explicit TXMLList(const QString& fileName);

    const QString& Title() const { return FTitle; }
    const QString& FileName() const { return FFileName; }
    bool IsOpen() const { return FDocument.has_value(); }

    // Parses the file again; an open object keeps its document as it is.
    void Open();
    void Close();

    // These four throw EXMLClosed while the object is closed.
    void First();
    // The book at or after the cursor, skipping every other element; the cursor stays on it.
    ListBookRec ReadBook();
    void Next();
    bool Eof() const;

    // Renames the list: the title element becomes the last child and the file is rewritten whole; a failed write
    // throws EFileError and leaves the old file. Opens the object, which stays open.
    void SetTitle(const QString& title);

private:
    void CheckOpen() const;
    int NextBook(int from) const;

    std::optional<TListDocument> FDocument;
    int FCursor = 0;
    int FLastIndex = -1;
    QString FTitle;
    QString FFileName;
    bool FEof = true;
    ListBookRec FBook;
};
