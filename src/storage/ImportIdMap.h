#pragma once

class TConnection;

// Which book of the open database each staged source book became: source book id -> book id here, kept in the
// temporary table ImportIds (SourceID INTEGER PRIMARY KEY, BookID), so that the rows that follow their books
// (plans, journal entries, anything else kept per book) are mapped by a join. Built from the staging table after
// the books were moved, matching title and author name parts exactly.
class TImportIdMap {
public:
    static constexpr const char* Table = "ImportIds";

    // Fills the table; a running statement calls the connection's progress handler, if one is set.
    void Build(TConnection& db);
    // Empties the table, so that its rows do not outlive the import.
    void Clear(TConnection& db);
};
