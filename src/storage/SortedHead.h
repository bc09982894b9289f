#pragma once

#include "storage/RowStore.h"
#include "storage/SortLookup.h"

#include <QString>
#include <functional>
#include <vector>

struct sqlite3_stmt;

// The first rows of a result as ORDER BY lower(column), then its id column ascending, gives them, read before the
// whole result: SQLite reads only the id and the sort column of every row, where the join of the result can be
// dropped, and then the whole rows of those first few by their ids. A click on a column title of a large result
// still being read shows its first screen from these while the rest is read.
class TSortedHead {
public:
    // Prepares a statement of the result's text with its parameters bound; the caller of Read finalizes nothing.
    using Prepare = std::function<sqlite3_stmt*(const QString& sql)>;

    struct Columns {
        // The id column's name and where it stands in the result, which has count columns.
        QString Id;
        int IdAt = 0;
        QString Sort;
        int Count = 0;
    };

    // Reads up to count rows of sql. False, with nothing kept, when the ids are not distinct integers, so that
    // their order cannot break ties. Throws what the connection throws.
    bool Read(const Prepare& prepare, const QString& sql, const Columns& columns, bool descending, int count,
              bool utf8Text);
    // The same rows, their order found from the sort column's keys looked up by the result's column lookup.At
    // (TLookupKeys) instead of by SQLite sorting the result. False, with nothing kept, where Read would refuse,
    // where an id or a column looked up by is not an integer, and for files whose text is not UTF-8 (SQLite
    // orders their text otherwise).
    bool ReadByLookup(const Prepare& prepare, const QString& sql, const Columns& columns, const TSortLookup& lookup,
                      bool descending, int count, bool utf8Text);

    int Count() const { return int(FIds.size()); }
    qint64 Id(int row) const { return FIds[size_t(row)]; }
    const TRowStore& Rows() const { return FRows; }
    // Where the row shown at row stands in Rows().
    int Stored(int row) const { return FOrder[size_t(row)]; }

private:
    bool QuickPlan(const Prepare& prepare, const QString& sql, const std::vector<qint64>& values);
    bool ReadIds(const Prepare& prepare, const QString& sql, int count);
    bool ReadRows(const Prepare& prepare, const QString& sql, const Columns& columns, bool utf8Text);
    // Reads the whole rows of the ids found; false, with nothing kept, when they cannot be shown in that order.
    bool ReadFound(const Prepare& prepare, const QString& sql, const Columns& columns, bool utf8Text);
    void Drop();

    std::vector<qint64> FIds;
    TRowStore FRows;
    std::vector<int> FOrder;
};
