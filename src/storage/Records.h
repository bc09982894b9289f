#pragma once

#include <QString>
#include <optional>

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

// A book's details beyond the seed schema (the side table BookDetails). Empty texts and absent numbers are
// details not given; the ISBN is kept as thirteen digits.
struct BookDetailsRec {
    QString Isbn;
    QString Series;
    std::optional<double> SeriesNo;
    std::optional<int> Pages;
    std::optional<int> Year;
    QString Publisher;
    QString Format;
    QString Shelf;

    bool IsEmpty() const {
        return Isbn.isEmpty() && Series.isEmpty() && !SeriesNo && !Pages && !Year && Publisher.isEmpty() &&
               Format.isEmpty() && Shelf.isEmpty();
    }
    bool operator==(const BookDetailsRec&) const = default;
};
