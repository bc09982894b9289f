#pragma once

#include <QString>

// Where the sort keys of one column of a result can be read without its joins: the column Field equals, on every
// row, the value column of Lookup (a SELECT of two columns: an integer id and the value) at the id the row holds
// in its column At; a row whose At is NULL or names no id of Lookup holds NULL, as a LEFT JOIN gives it. The
// window that writes the result declares this beside it, from the same expression text.
struct TSortLookup {
    QString Field;
    QString Lookup;
    QString At;
};

// The author's display name of a result, computed by nameExpression over the columns of Authors, looked up by the
// row's AuthorID.
inline TSortLookup AuthorNameLookup(const QString& nameExpression) {
    return {QStringLiteral("Name"), QStringLiteral("SELECT ROWID, ") + nameExpression + QStringLiteral(" FROM Authors"),
            QStringLiteral("AuthorID")};
}
