#pragma once

#include <QString>

// An author as the editors pass it: an empty part means the part is not given.
struct AuthorRec {
    QString LName;
    QString FName;
    QString PName;
};

// A book as the editors pass it; AuthorID -1 means the book has no author.
struct BookRec {
    QString Title;
    QString Comment;
    QString Rating;
    int AuthorID = -1;
};
