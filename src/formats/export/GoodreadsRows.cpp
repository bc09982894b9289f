/*
 * Turns each row of a list window's data set into one GoodreadsRowRec, finding columns by name and
 * leaving absent ones empty. Of reads the whole set first, then looks up authors and ISBNs with
 * prepared statements on the set's connection. Both lookups are cached by id in a hash, so a book
 * or author repeated over many rows is queried once. Whether the set is plans, a journal or a
 * library decides the shelf and the dates.
 */
#include "formats/export/GoodreadsRows.h"

#include "storage/Connection.h"
#include "storage/DataSet.h"
#include "storage/Statement.h"
#include "storage/TomeDate.h"

#include <QHash>
#include <memory>

namespace GoodreadsRows {

namespace {

// An absent column (index -1) or a null value gives an invalid date, which the writer's DateText
// turns into an empty cell.
QDate DateOf(const TDataSet& rows, int row, int column) {
    if (column < 0 || rows.IsNull(row, column))
        return QDate();
    return TTomeDate::ToQDate(TTomeDate::JulianToDate(rows.Value(row, column).toDouble()));
}

QString TextOf(const TDataSet& rows, int row, int column) {
    return column < 0 ? QString() : rows.Text(row, column);
}

// The book of a row: BookID in the journal and the plans, the row itself in the library.
int BookColumn(const TDataSet& rows, bool journalOrPlans) {
    const int bookId = rows.FieldIndex(QStringLiteral("BookID"));
    // A set with BookID always uses it. Without one, a journal or plans set gets -1, so it gets no
    // ISBNs, and only a library falls back to ROWID.
    return bookId >= 0 || journalOrPlans ? bookId : rows.FieldIndex(QStringLiteral("ROWID"));
}

bool HasDetails(TConnection& db) {
    // The table is looked for in both the temporary and the main schema; a row from either makes
    // Step true.
    TStatement table(db.Handle(), "SELECT 1 FROM sqlite_temp_schema WHERE name = 'BookDetails' UNION ALL SELECT 1 "
                                  "FROM sqlite_schema WHERE name = 'BookDetails'");
    return table.Step();
}

// The book's ISBN, read once per book; none when the file keeps no details (no statement).
QString IsbnOf(TStatement* statement, QHash<qint64, QString>& known, qint64 bookId) {
    if (!statement)
        return QString();
    // A book met before is answered from the hash, including one with no ISBN, because the empty
    // result is stored too.
    if (const auto found = known.constFind(bookId); found != known.constEnd())
        return *found;
    statement->BindInt(1, bookId);
    const QString isbn = statement->Step() ? statement->Text(0) : QString();
    // Runs the statement to its end and resets it for the next book.
    statement->Run();
    known.insert(bookId, isbn);
    return isbn;
}

} // namespace

QList<GoodreadsRowRec> Of(TDataSet& rows) {
    rows.ReadAll();
    const int title = rows.FieldIndex(QStringLiteral("Title"));
    const int authorId = rows.FieldIndex(QStringLiteral("AuthorID"));
    const int name = rows.FieldIndex(QStringLiteral("Name"));
    const int rating = rows.FieldIndex(QStringLiteral("Rating"));
    const int comment = rows.FieldIndex(QStringLiteral("Comment"));
    const int start = rows.FieldIndex(QStringLiteral("StartDate"));
    const int end = rows.FieldIndex(QStringLiteral("EndDate"));
    const int added = rows.FieldIndex(QStringLiteral("AddDate"));
    const bool plans = rows.FieldIndex(QStringLiteral("WLName")) >= 0;
    // A journal needs both date columns. WLName marks plans, and plans are checked before the
    // journal when the shelf is chosen below.
    const bool journal = start >= 0 && end >= 0;
    const int book = BookColumn(rows, journal || plans);
    // The ISBN statement is made only when rows name a book and the file has BookDetails;
    // otherwise IsbnOf gets null.
    const auto isbn =
        book >= 0 && HasDetails(rows.Connection())
            ? std::make_unique<TStatement>(rows.Connection().Handle(), "SELECT ISBN FROM BookDetails WHERE BookID = ?")
            : nullptr;
    QHash<qint64, QString> isbns;
    TStatement author(rows.Connection().Handle(), "SELECT LName, FName, PName FROM Authors WHERE ROWID = ?");
    QHash<qint64, GoodreadsRowRec> authors;
    QList<GoodreadsRowRec> lines;
    lines.reserve(rows.RecordCount());
    for (int row = 0; row < rows.RecordCount(); ++row) {
        GoodreadsRowRec line;
        // An id with no Authors row is cached with empty parts, so it too is queried only once.
        if (authorId >= 0 && !rows.IsNull(row, authorId)) {
            const qint64 id = rows.LargeInt(row, authorId);
            if (!authors.contains(id)) {
                GoodreadsRowRec parts;
                author.BindInt(1, id);
                if (author.Step()) {
                    parts.LName = author.Text(0);
                    parts.FName = author.Text(1);
                    parts.PName = author.Text(2);
                }
                // Runs the statement to its end and resets it for the next id.
                author.Run();
                authors.insert(id, parts);
            }
            const GoodreadsRowRec& parts = authors[id];
            line.LName = parts.LName;
            line.FName = parts.FName;
            line.PName = parts.PName;
        } else if (authorId < 0) {
            line.LName = TextOf(rows, row, name);
        }
        line.Title = TextOf(rows, row, title);
        if (book >= 0 && !rows.IsNull(row, book))
            line.Isbn = IsbnOf(isbn.get(), isbns, rows.LargeInt(row, book));
        line.Rating = TextOf(rows, row, rating);
        line.Review = TextOf(rows, row, comment);
        if (plans) {
            line.Shelf = QStringLiteral("to-read");
            line.DateAdded = DateOf(rows, row, added);
        } else if (journal) {
            const QDate begun = DateOf(rows, row, start);
            line.DateRead = DateOf(rows, row, end);
            // Begun and not ended gives Date Added = start, no Date Read, currently-reading. Ended
            // only gives both dates = end, read. Neither date gives read.
            line.DateAdded = begun.isValid() ? begun : line.DateRead;
            line.Shelf = begun.isValid() && !line.DateRead.isValid() ? QStringLiteral("currently-reading")
                                                                     : QStringLiteral("read");
        }
        lines << line;
    }
    return lines;
}

} // namespace GoodreadsRows
