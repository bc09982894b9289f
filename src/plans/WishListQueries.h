#pragma once

#include <QString>

// The plans grid: every plan with its book, the author's display name and the book's comment; the window's one
// condition picks the list.
inline QString WishListBaseSQL() {
    return QStringLiteral(
        " SELECT   WishList.ROWID AS ROWID,   WLName,   BookID,   Title,   AuthorID,   RTRIM(         "
        "Lname||\" \"||Coalesce(Fname,\"\")||\" \"         ||Coalesce(Pname,\"\")   ) AS Name,   Comment,   "
        "AddDate FROM     WishList       LEFT JOIN Books       ON WishList.BookID = Books.ROWID       LEFT JOIN "
        "Authors       ON Books.AuthorID = Authors.ROWID");
}
