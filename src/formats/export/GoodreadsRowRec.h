#pragma once

#include <QDate>
#include <QString>

// One line of a Goodreads import file: a book, a reading or a plan, its author's parts and its dates.
struct GoodreadsRowRec {
    QString Title;
    QString LName;
    QString FName;
    QString PName;
    QString Rating;
    QString Review;
    QDate DateRead;
    QDate DateAdded;
    // "read", "currently-reading", "to-read"; empty for a book on no shelf.
    QString Shelf;
    // From the book's details; Goodreads finds a book by it before title and author.
    QString Isbn;
};
