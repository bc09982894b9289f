#pragma once

#include "storage/SortLookup.h"

#include <QString>
#include <vector>

// The author's display name as the journal shows it, from the columns of Authors.
inline QString JournalAuthorName() {
    return QStringLiteral("RTRIM(Lname||\" \"||Coalesce(Fname,\"\")||\" \"||Coalesce(Pname,\"\"))");
}

// The journal grid's base SELECT: every reading with its book and the author's display name.
inline QString JournalBaseSQL() {
    return QStringLiteral(" SELECT     ReadList.ROWID AS ROWID,     BookID,     Title,     AuthorID,     ") +
           JournalAuthorName() +
           QStringLiteral(" AS Name,     StartDate,     "
                          "EndDate,     Comment,     Rating FROM     ReadList         LEFT JOIN Books         ON "
                          "ReadList.BookID = "
                          "Books.ROWID         LEFT JOIN Authors         ON Books.AuthorID = Authors.ROWID");
}

// The columns of the base SELECT whose sort keys are read without its joins: the author's name by the book's
// AuthorID, the dates by the reading itself (read through the whole join, their keys wait for the books).
inline std::vector<TSortLookup> JournalSortLookups() {
    return {
        AuthorNameLookup(JournalAuthorName()),
        {QStringLiteral("StartDate"), QStringLiteral("SELECT ROWID, StartDate FROM ReadList"), QStringLiteral("ROWID")},
        {QStringLiteral("EndDate"), QStringLiteral("SELECT ROWID, EndDate FROM ReadList"), QStringLiteral("ROWID")},
    };
}
