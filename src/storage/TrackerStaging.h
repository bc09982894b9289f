#pragma once

#include "storage/TrackerRecords.h"

#include <QList>

class TConnection;

// The rows of a reading service's export on their way into the library: staged in temporary tables (one row a
// line, its readings and plans beside it), counted for the preview, thinned by the user, then merged. Merging adds
// the authors and books the library lacks (matched by title and author as the library does), fills a present
// book's rating and comment only where it has none, and adds only the journal entries (by book and dates) and
// plans (by book and list) that are not there yet, so a second import of the same file adds nothing. Nothing
// here commits: the caller's savepoint makes the whole import one step.
class TTrackerStaging {
public:
    struct TCounts {
        int Rows = 0;
        int Books = 0;
        int Readings = 0;
        int Plans = 0;
    };

    explicit TTrackerStaging(TConnection& db) : FDb(db) {}

    // Empties the staging tables and fills them with books.
    void Stage(const QList<TrackerBookRec>& books);
    // What Merge would add now.
    TCounts Counts();
    // Drops the staged rows of these lines with their readings and plans.
    void DropLines(const QList<int>& lines);
    // Adds what is new; returns what was added.
    TCounts Merge();

    // The table the preview shows: Line, Title, LName, FName, Rating, Comment, Status.
    static QString RowsTable();

private:
    void CreateTables();
    void MapBooks();
    int Number(const char* sql);

    TConnection& FDb;
};
