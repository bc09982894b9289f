#pragma once

#include <QString>

// The lists grid: every book of Lists with the ROWID of a matching plan and of a matching journal entry. A book
// matches when the title and each name part are equal, two absent parts counting as equal; one row per
// combination of matches.
inline QString ListsBaseSQL() {
    return QStringLiteral(
        " SELECT     b.ROWID,     b.Title AS bTitle,     RTRIM(b.Lname||\" \"||Coalesce(b.Fname,\"\")||\""
        " \"||Coalesce(b.Pname,\"\")) AS Name,     b.LName,     b.FName,     b.PName,     w.ROWID AS WROW"
        "ID,     r.ROWID AS RROWID FROM     Lists b     LEFT JOIN         (SELECT             WishList.RO"
        "WID,             Title,             LName,             FName,             PName         FROM Wis"
        "hList         LEFT JOIN Books         ON BookID = Books.ROWID         LEFT JOIN Authors         "
        "ON Books.AuthorID = Authors.ROWID) w     ON         b.Title = w.Title AND         (b.LName = w.L"
        "Name OR b.LName IS NULL AND w.LName IS NULL) AND         (b.FName = w.FName OR b.FName IS NULL A"
        "ND w.FName IS NULL) AND         (b.PName = w.PName OR b.PName IS NULL AND w.PName IS NULL)     L"
        "EFT JOIN         (SELECT             ReadList.ROWID,             Title,             LName,      "
        "       FName,             PName         FROM ReadList         LEFT JOIN Books         ON BookID "
        "= Books.ROWID         LEFT JOIN Authors         ON Books.AuthorID = Authors.ROWID) r     ON     "
        "    b.Title = r.Title AND         (b.LName = r.LName OR b.LName IS NULL AND r.LName IS NULL) AND"
        "         (b.FName = r.FName OR b.FName IS NULL AND r.FName IS NULL) AND         (b.PName = r.PNa"
        "me OR b.PName IS NULL AND r.PName IS NULL)");
}

// The list editor's library grid: every book with its full title, "title (author)", the text that also names
// the book in the list being edited. The joins give a book one row per plan and per journal entry.
inline QString ListAddBaseSQL() {
    return QStringLiteral(
        " SELECT       Books.ROWID,       CASE WHEN AuthorID IS NOT NULL       THEN Title||\" (\"||            "
        "RTRIM(                  Lname||\" \"||                  Coalesce(Fname,\"\")||\" \"||                  "
        "Coalesce(Pname,\"\")            )||\")\"       ELSE Title||\" (без автора) \"       END AS FullTitle,       "
        "Title,       LName,       FName,       PName FROM Books LEFT JOIN Authors ON AuthorID = Authors.ROWID LEFT "
        "JOIN WishList ON WishList.BookID = Books.ROWID LEFT JOIN ReadList ON ReadList.BookID = Books.ROWID");
}

// The books of Lists named the way the editor names them.
inline QString ListsFullTitlesSQL() {
    return QStringLiteral(
        "SELECT CASE WHEN LName IS NOT NULL THEN Title||' ('||RTRIM(Lname||' '||Coalesce(Fname,'')||' '||"
        "Coalesce(Pname,''))||')' ELSE Title||' (без автора) ' END AS FullTitle, Title, LName, FName, PName FROM "
        "Lists");
}
