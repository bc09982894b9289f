#include "storage/SortedHead.h"

#include "storage/LookupKeys.h"

#include <QHash>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

struct Finalizer {
    sqlite3_stmt* Stmt;
    ~Finalizer() { sqlite3_finalize(Stmt); }
};

// A column name of the result as SQLite gave it, as an identifier; values are bound, never written in.
QString Quoted(const QString& name) {
    QString text = name;
    return u'"' + text.replace(u'"', u"\"\""_s) + u'"';
}

// Binds the nameless parameters (?) that the wrapping added, in order: the result's own are named and bound by
// the caller's prepare. False when the text has other nameless ones, which the values would not be meant for.
bool BindNameless(sqlite3_stmt* stmt, const std::vector<qint64>& values) {
    size_t next = 0;
    for (int at = 1; at <= sqlite3_bind_parameter_count(stmt); ++at) {
        if (sqlite3_bind_parameter_name(stmt, at))
            continue;
        if (next == values.size())
            return false;
        sqlite3_bind_int64(stmt, at, values[next++]);
    }
    return next == values.size();
}

// What one look-up by id costs against one row of a whole read.
constexpr qint64 SearchesPerScan = 8;

// The greatest id of the look-up, which SQLite finds at once in a table's rowid: about its size, where ids are
// given in order as SQLite gives them. 0 when it has none or is not read.
qint64 LookupSpan(const TSortedHead::Prepare& prepare, const TSortLookup& lookup) {
    const Finalizer stmt{prepare(u"WITH L(Id, Value) AS (%1) SELECT max(Id) FROM L"_s.arg(lookup.Lookup))};
    if (sqlite3_bind_parameter_count(stmt.Stmt) != 0 || sqlite3_step(stmt.Stmt) != SQLITE_ROW)
        return 0;
    return sqlite3_column_int64(stmt.Stmt, 0);
}

// Whether SQLite finds the rows of one id by a search, not by reading the look-up through.
bool Searches(const TSortedHead::Prepare& prepare, const QString& sql) {
    const Finalizer stmt{prepare(u"EXPLAIN QUERY PLAN "_s + sql)};
    const int detail = sqlite3_column_count(stmt.Stmt) - 1;
    bool searched = false;
    while (sqlite3_step(stmt.Stmt) == SQLITE_ROW) {
        const QByteArrayView step(reinterpret_cast<const char*>(sqlite3_column_text(stmt.Stmt, detail)));
        if (step.startsWith("SCAN "))
            return false;
        searched = searched || step.startsWith("SEARCH ");
    }
    return searched;
}

} // namespace

bool TSortedHead::Read(const Prepare& prepare, const QString& sql, const Columns& columns, bool descending, int count,
                       bool utf8Text) {
    Drop();
    const QString id = Quoted(columns.Id);
    // Wrapped whole, so the rows are those of the text, WHERE and all; SQLite flattens the wrapping and leaves out
    // the joins that only give columns this does not name.
    const QString keys = u"SELECT %1 FROM (%2) ORDER BY lower(%3) %4, %1 LIMIT ?"_s.arg(
        id, sql, Quoted(columns.Sort), descending ? u"DESC"_s : u"ASC"_s);
    if (!QuickPlan(prepare, keys, {count}) || !ReadIds(prepare, keys, count) || FIds.empty()) {
        FIds.clear();
        return false;
    }
    return ReadFound(prepare, sql, columns, utf8Text);
}

bool TSortedHead::ReadByLookup(const Prepare& prepare, const QString& sql, const Columns& columns,
                               const TSortLookup& lookup, bool descending, int count, bool utf8Text) {
    Drop();
    if (!utf8Text || count <= 0)
        return false;
    // The result's rows and WHERE, with only the columns that find the key: SQLite leaves out the joins that
    // give neither.
    const QString rows = u"SELECT %1, %2 FROM (%3)"_s.arg(Quoted(columns.Id), Quoted(lookup.At), sql);
    // Named by place, whatever the look-up calls its columns.
    const QString keys = u"WITH L(Id, Value) AS (%1) SELECT Id, Value FROM L"_s.arg(lookup.Lookup);
    if (!QuickPlan(prepare, rows, {}))
        return false;
    TLookupKeys found;
    {
        const Finalizer stmt{prepare(rows)};
        if (!BindNameless(stmt.Stmt, {}) || !found.ReadRows(stmt.Stmt))
            return false;
    }
    const std::vector<qint64> wanted = found.Wanted();
    // A few rows of a large look-up (one list of plans among every book) take their keys one by one; many read
    // the look-up whole, in the order stored.
    const QString byId = keys + u" WHERE Id = ?"_s;
    if (qint64(wanted.size()) * SearchesPerScan < LookupSpan(prepare, lookup) && Searches(prepare, byId)) {
        const Finalizer stmt{prepare(byId)};
        if (sqlite3_bind_parameter_count(stmt.Stmt) != 1 || !found.ReadKeys(stmt.Stmt, wanted))
            return false;
    } else {
        const Finalizer stmt{prepare(keys)};
        if (!BindNameless(stmt.Stmt, {}) || !found.ReadKeys(stmt.Stmt))
            return false;
    }
    FIds = found.First(count, descending);
    if (FIds.empty())
        return false;
    return ReadFound(prepare, sql, columns, utf8Text);
}

bool TSortedHead::ReadFound(const Prepare& prepare, const QString& sql, const Columns& columns, bool utf8Text) {
    QStringList marks(qsizetype(FIds.size()), u"?"_s);
    const QString rows = u"SELECT * FROM (%1) WHERE %2 IN (%3)"_s.arg(sql, Quoted(columns.Id), marks.join(u','));
    if (!ReadRows(prepare, rows, columns, utf8Text)) {
        Drop();
        return false;
    }
    return true;
}

void TSortedHead::Drop() {
    FIds.clear();
    FOrder.clear();
    FRows.Clear();
}

bool TSortedHead::QuickPlan(const Prepare& prepare, const QString& sql, const std::vector<qint64>& values) {
    // A scan through an index that lacks some column needed reads the table at random, row by row: with the
    // joins that stay, slower than reading every whole row in the order stored.
    const Finalizer stmt{prepare(u"EXPLAIN QUERY PLAN "_s + sql)};
    if (!BindNameless(stmt.Stmt, values))
        return false;
    const int detail = sqlite3_column_count(stmt.Stmt) - 1;
    while (sqlite3_step(stmt.Stmt) == SQLITE_ROW) {
        const QByteArrayView step(reinterpret_cast<const char*>(sqlite3_column_text(stmt.Stmt, detail)));
        if (step.startsWith("SCAN ") && step.contains(" USING INDEX "))
            return false;
    }
    return true;
}

bool TSortedHead::ReadIds(const Prepare& prepare, const QString& sql, int count) {
    const Finalizer stmt{prepare(sql)};
    if (!BindNameless(stmt.Stmt, {count}))
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt.Stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt.Stmt, 0) != SQLITE_INTEGER)
            return false;
        FIds.push_back(sqlite3_column_int64(stmt.Stmt, 0));
    }
    return rc == SQLITE_DONE;
}

bool TSortedHead::ReadRows(const Prepare& prepare, const QString& sql, const Columns& columns, bool utf8Text) {
    const Finalizer stmt{prepare(sql)};
    if (!BindNameless(stmt.Stmt, FIds))
        return false;
    // The wrapping keeps the result's columns where they stood.
    if (sqlite3_column_count(stmt.Stmt) != columns.Count)
        return false;
    FRows.Reset(columns.Count, utf8Text);
    int rc;
    while ((rc = sqlite3_step(stmt.Stmt)) == SQLITE_ROW)
        FRows.AppendRow(stmt.Stmt);
    if (rc != SQLITE_DONE || FRows.Rows() != Count())
        return false;
    QHash<qint64, int> stored;
    stored.reserve(FRows.Rows());
    for (int row = 0; row < FRows.Rows(); ++row) {
        if (FRows.KindAt(row, columns.IdAt) != TRowStore::Kind::Integer)
            return false;
        stored.insert(FRows.Integer(row, columns.IdAt), row);
    }
    // Every id once: a result whose ids repeat has no order of ties to show.
    if (stored.size() != Count())
        return false;
    FOrder.reserve(FIds.size());
    for (const qint64 value : FIds) {
        const auto at = stored.constFind(value);
        if (at == stored.cend())
            return false;
        FOrder.push_back(at.value());
    }
    return true;
}
