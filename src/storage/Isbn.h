#pragma once

#include <QString>

// An ISBN as a reader types it: ten or thirteen digits with hyphens or spaces anywhere, the ten-digit check "X" in
// Latin or Cyrillic and either case. Kept as thirteen bare digits, so that one book has one spelling whatever
// edition of the number the user copied.
class TIsbn {
public:
    // Empty or blank input is no ISBN and no error: the field is optional.
    static TIsbn Parse(const QString& text);

    bool IsEmpty() const { return FDigits.isEmpty() && FProblem.isEmpty(); }
    bool IsValid() const { return !FDigits.isEmpty(); }
    // Thirteen digits without separators; empty unless valid.
    QString Isbn13() const { return FDigits; }
    // Why the text is no ISBN, in words for the user; empty when valid or empty.
    QString Problem() const { return FProblem; }

    // Digits (and a final X) with separators removed, for matching a half-typed number; empty when the text holds
    // anything else.
    static QString Bare(const QString& text);

private:
    QString FDigits;
    QString FProblem;
};
