#pragma once

#include <QString>

// The journal grid's base SELECT: every reading with its book and the author's display name.
inline QString JournalBaseSQL() {
    return QStringLiteral(
        " SELECT     ReadList.ROWID AS ROWID,     BookID,     Title,     AuthorID,     "
        "RTRIM(Lname||\" \"||Coalesce(Fname,\"\")||\" \"||Coalesce(Pname,\"\")) AS Name,     StartDate,     "
        "EndDate,     Comment,     Rating FROM     ReadList         LEFT JOIN Books         ON ReadList.BookID = "
        "Books.ROWID         LEFT JOIN Authors         ON Books.AuthorID = Authors.ROWID");
}
