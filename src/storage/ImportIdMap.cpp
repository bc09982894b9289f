#include "storage/ImportIdMap.h"

#include "storage/Connection.h"

#include <QString>

namespace {

// Each staged book with the books here of its title whose author's name parts are the same (two absent parts
// equal), through the index of Books on the title: joining with the library as a whole would first copy all of it.
// For one staged book the matches come in the order of that index, as they did from the whole-library join.
const char* const IdMapSQL =
    "INSERT OR REPLACE INTO ImportIds (SourceID, BookID) SELECT l.LROWID, c.ROWID FROM Lists_move l CROSS JOIN "
    "Books c ON c.Title = l.Title LEFT JOIN Authors a ON a.ROWID = c.AuthorID WHERE l.LROWID IS NOT NULL AND "
    "(l.LName = a.LName OR (l.LName IS NULL AND a.LName IS NULL)) AND (l.FName = a.FName OR (l.FName IS NULL AND "
    "a.FName IS NULL)) AND (l.PName = a.PName OR (l.PName IS NULL AND a.PName IS NULL))";

} // namespace

void TImportIdMap::Build(TConnection& db) {
    db.ExecuteDirect(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ImportIds (SourceID INTEGER PRIMARY KEY, "
                                    "BookID INTEGER NOT NULL)"));
    db.ExecuteDirect(QStringLiteral("DELETE FROM ImportIds"));
    // In the rows' order, a later row for the same source book replaces the earlier one; a book that matched none
    // leaves no entry.
    db.ExecuteDirect(QString::fromLatin1(IdMapSQL));
}

void TImportIdMap::Clear(TConnection& db) {
    db.ExecuteDirect(QStringLiteral("DROP TABLE IF EXISTS temp.ImportIds"));
}
