#pragma once

#include "storage/SortLookup.h"

#include <QString>
#include <vector>

// The authors list: every author with the number of their books; the grouping sits in a sub-select so that
// filter conditions can name the display column Name, which ends with the count in parentheses.
inline QString AuthorsBaseSQL() {
    return QStringLiteral(
        " SELECT * FROM      (SELECT         authors.ROWID AS ROWID,         COUNT(Title) AS cnt,         RTRIM(    "
        "                Lname||\" \"                    ||COALESCE(Fname,\"\")||\" \"                    "
        "||COALESCE(Pname,\"\")              )||\" (\"||COUNT(Title)||\")\" AS Name,         LName,         FName, "
        "        PName      FROM Authors LEFT JOIN books      ON authorID = authors.rowid      GROUP BY         "
        "LName,         FName,         PName)");
}

// The author's display name as the library shows it, from the columns of Authors.
inline QString LibraryAuthorName() {
    return QStringLiteral("RTRIM(             Lname||\" \"||             Coalesce(Fname,\"\")||\" \"||             "
                          "Coalesce(Pname,\"\")       )");
}

// The library grid: every book with its author's display name (empty without author) and its details (empty
// without them).
inline QString LibraryBaseSQL() {
    return QStringLiteral(" SELECT       Books.ROWID,       Books.Title,       ") + LibraryAuthorName() +
           QStringLiteral(
               " AS Name, "
               "      AuthorID,       Rating,       Comment,       ISBN,       Series,       SeriesNo,     "
               "  Pages,       Year,       Publisher,       Format,       Shelf FROM Books LEFT JOIN Authors "
               "ON Books.AuthorID = Authors.ROWID LEFT JOIN BookDetails ON BookDetails.BookID = Books.ROWID");
}

// The library's column whose sort keys are read without its joins: the author's name by the book's AuthorID.
inline std::vector<TSortLookup> LibrarySortLookups() {
    return {AuthorNameLookup(LibraryAuthorName())};
}
