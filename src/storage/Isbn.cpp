/*
 * Turns typed ISBN text into thirteen bare digits, or into a message for the user when it cannot.
 * Bare drops separators and keeps digits, plus an X in last place only. Parse trims the text and
 * calls Bare, then goes by length. A ten-digit number must pass the weighted mod-11 check and is
 * rebuilt as 978 plus its first nine digits with a fresh mod-10 check. A thirteen-digit one must
 * start 978 or 979 and pass the mod-10 check. On failure Parse returns an object holding only the
 * problem text.
 */
#include "storage/Isbn.h"

namespace {

bool IsSeparator(QChar c) {
    return c == QLatin1Char('-') || c == QLatin1Char(' ') || c == QChar(0x2010) || c == QChar(0x2011) ||
           c == QChar(0x2013) || c == QChar(0x00A0);
}

// Latin X or Cyrillic Х, either case: the same key on a Russian keyboard.
bool IsCheckX(QChar c) {
    return c == QLatin1Char('X') || c == QLatin1Char('x') || c == QChar(0x0425) || c == QChar(0x0445);
}

// Weights 10 down to 2 on the first nine digits; the result runs 0 to 10, and 10 is written X. For
// 030640615: sum 130, 130 % 11 = 9, 11 - 9 = 2.
int Isbn10Check(const QString& digits) {
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (10 - i) * digits.at(i).digitValue();
    return (11 - sum % 11) % 11;
}

// Weights alternate 1 and 3 over the first twelve digits; the outer % 10 turns a sum divisible by
// ten into check 0, not 10.
int Isbn13Check(const QString& digits) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (i % 2 == 0 ? 1 : 3) * digits.at(i).digitValue();
    return (10 - sum % 10) % 10;
}

QString CheckText(int check) {
    return check == 10 ? QStringLiteral("X") : QString::number(check);
}

} // namespace

QString TIsbn::Bare(const QString& text) {
    QString bare;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (IsSeparator(c))
            continue;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            bare += c;
        else if (IsCheckX(c) && i == text.size() - 1)
            bare += QLatin1Char('X');
        else
            return {};
    }
    return bare;
}

TIsbn TIsbn::Parse(const QString& text) {
    TIsbn isbn;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return isbn;
    const QString bare = Bare(trimmed);
    const auto fail = [&](const QString& why) {
        isbn.FProblem = QStringLiteral("ISBN «%1» неверен: %2.").arg(trimmed, why);
        return isbn;
    };
    if (bare.isEmpty())
        return fail(QStringLiteral("допустимы только цифры, дефисы, пробелы и X в конце ISBN-10"));
    if (bare.size() == 10) {
        const int check = Isbn10Check(bare);
        // Compared as text, so a computed 10 matches only a final X.
        if (bare.right(1) != CheckText(check))
            return fail(QStringLiteral("контрольная цифра должна быть %1").arg(CheckText(check)));
        // 0306406152 becomes 978030640615 plus check 7, since the weighted sum is 93 and 10 - 3 =
        // 7.
        const QString body = QStringLiteral("978") + bare.left(9);
        isbn.FDigits = body + QString::number(Isbn13Check(body));
        return isbn;
    }
    if (bare.size() == 13) {
        // A final X would give digitValue -1 below and never match, so it is refused here with its
        // own message.
        if (bare.endsWith(QLatin1Char('X')))
            return fail(QStringLiteral("X бывает только в ISBN-10"));
        if (!bare.startsWith(QLatin1String("978")) && !bare.startsWith(QLatin1String("979")))
            return fail(QStringLiteral("ISBN-13 начинается с 978 или 979"));
        const int check = Isbn13Check(bare);
        if (bare.at(12).digitValue() != check)
            return fail(QStringLiteral("контрольная цифра должна быть %1").arg(check));
        isbn.FDigits = bare;
        return isbn;
    }
    // Reached for any other count of digits, for example twelve.
    return fail(QStringLiteral("нужно 10 или 13 цифр, а их %1").arg(bare.size()));
}
