#pragma once

#include <QString>

// The author's display name as the plans show it, from the columns of Authors.
inline QString WishListAuthorName() {
    return QStringLiteral(
        "RTRIM(         Lname||\" \"||Coalesce(Fname,\"\")||\" \"         ||Coalesce(Pname,\"\")   )");
}

// The plans grid: every plan with its book, the author's display name and the book's comment; the window's one
// condition picks the list.
inline QString WishListBaseSQL() {
    return QStringLiteral(" SELECT   WishList.ROWID AS ROWID,   WLName,   BookID,   Title,   AuthorID,   ") +
           WishListAuthorName() +
           QStringLiteral(" AS Name,   Comment,   "
                          "AddDate FROM     WishList       LEFT JOIN Books       ON WishList.BookID = Books.ROWID "
                          "      LEFT JOIN "
                          "Authors       ON Books.AuthorID = Authors.ROWID");
}
