#pragma once

#include "formats/export/GoodreadsRowRec.h"

#include <QList>
#include <QString>

// Writes rows in the columns of Goodreads' own export, which its CSV import and StoryGraph's Goodreads import
// read: Title, Author, Author l-f, ISBN, My Rating (a whole number, 0 for none), Date Read and Date Added
// (yyyy/MM/dd), Shelves, Bookshelves, Exclusive Shelf, My Review. UTF-8 without a byte order mark (it would become
// part of the first column's name), commas, CRLF.
class TGoodreadsWriter {
public:
    TGoodreadsWriter(const QList<GoodreadsRowRec>& rows, const QString& path) : FRows(rows), FPath(path) {}
    void Write();

    static QString Rating(const QString& rating);

private:
    const QList<GoodreadsRowRec>& FRows;
    QString FPath;
};
