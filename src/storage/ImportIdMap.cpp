#include "storage/ImportIdMap.h"

#include "storage/Connection.h"
#include "storage/Statement.h"

namespace {

const char* const IdMapSQL =
    " SELECT     LROWID  AS oldROWID,     o.ROWID AS newROWID FROM Lists_move l LEFT JOIN     (SELECT         "
    "Title,         LName,         FName,         PName,         Books.ROWID     FROM Books     LEFT JOIN Authors  "
    "   ON Books.AuthorID = Authors.ROWID) o ON     l.Title = o.Title AND     (l.LName = o.LName OR         "
    "(l.LName IS NULL AND o.LName IS NULL)) AND     (l.FName = o.FName OR         (l.FName IS NULL AND o.FName IS "
    "NULL)) AND     (l.PName = o.PName OR         (l.PName IS NULL AND o.PName IS NULL))";

constexpr int TickRows = 4096;

} // namespace

void TImportIdMap::Build(TConnection& db, const std::function<void()>& tick) {
    FIds.clear();
    db.FinishReads();
    db.StartTransaction();
    TStatement rows(db.Handle(), IdMapSQL);
    for (int row = 1; rows.Step(); ++row) {
        // A later row for the same source book replaces the earlier one; a book that matched none leaves no entry.
        if (!rows.IsNull(0) && !rows.IsNull(1))
            FIds.insert(rows.Int(0), rows.Int(1));
        if (row % TickRows == 0 && tick)
            tick();
    }
}

std::optional<qint64> TImportIdMap::Find(qint64 sourceId) const {
    const auto found = FIds.constFind(sourceId);
    if (found == FIds.constEnd())
        return std::nullopt;
    return *found;
}
