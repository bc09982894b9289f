#pragma once

#include <QString>

// One book of a list: its title and its author's name parts; an empty part means the author has none.
struct ListBookRec {
    QString Title;
    QString LName;
    QString FName;
    QString PName;

    bool operator==(const ListBookRec&) const = default;
};
