#include "formats/export/GoodreadsRows.h"

#include "storage/Connection.h"
#include "storage/DataSet.h"
#include "storage/Statement.h"
#include "storage/TomeDate.h"

#include <QHash>

namespace GoodreadsRows {

namespace {

QDate DateOf(const TDataSet& rows, int row, int column) {
    if (column < 0 || rows.IsNull(row, column))
        return QDate();
    return TTomeDate::ToQDate(TTomeDate::JulianToDate(rows.Value(row, column).toDouble()));
}

QString TextOf(const TDataSet& rows, int row, int column) {
    return column < 0 ? QString() : rows.Text(row, column);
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
    const bool journal = start >= 0 && end >= 0;
    TStatement author(rows.Connection().Handle(), "SELECT LName, FName, PName FROM Authors WHERE ROWID = ?");
    QHash<qint64, GoodreadsRowRec> authors;
    QList<GoodreadsRowRec> lines;
    lines.reserve(rows.RecordCount());
    for (int row = 0; row < rows.RecordCount(); ++row) {
        GoodreadsRowRec line;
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
        line.Rating = TextOf(rows, row, rating);
        line.Review = TextOf(rows, row, comment);
        if (plans) {
            line.Shelf = QStringLiteral("to-read");
            line.DateAdded = DateOf(rows, row, added);
        } else if (journal) {
            const QDate begun = DateOf(rows, row, start);
            line.DateRead = DateOf(rows, row, end);
            line.DateAdded = begun.isValid() ? begun : line.DateRead;
            line.Shelf = begun.isValid() && !line.DateRead.isValid() ? QStringLiteral("currently-reading")
                                                                     : QStringLiteral("read");
        }
        lines << line;
    }
    return lines;
}

} // namespace GoodreadsRows
