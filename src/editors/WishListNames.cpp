/*
 * Compares wish-list names with only the case of the Latin letters A to Z ignored, and holds the
 * one shared instance through which a new name is announced.
 */
#include "editors/WishListNames.h"

namespace {
// Only A to Z move, by the ASCII distance to a to z; letters such as Ä or Cyrillic ones stay as
// they are and must match exactly.
QChar LatinLower(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + ('a' - 'A')) : c;
}
} // namespace

TWishListNames& TWishListNames::Instance() {
    static TWishListNames instance;
    return instance;
}

bool TWishListNames::SameName(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (LatinLower(a[i]) != LatinLower(b[i]))
            return false;
    }
    return true;
}

int TWishListNames::IndexOf(const QStringList& names, const QString& name) {
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (SameName(names[i], name))
            return int(i);
    }
    return -1;
}

// Exact spelling wins: for {"Abc", "abc"} and "abc" the result is 1, where IndexOf would give 0.
int TWishListNames::BestIndexOf(const QStringList& names, const QString& name) {
    const qsizetype exact = names.indexOf(name);
    return exact >= 0 ? int(exact) : IndexOf(names, name);
}
