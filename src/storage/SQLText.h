#pragma once

#include <QByteArrayView>
#include <QString>

// How values become SQL text. Every value that goes into a statement passes through one of these, so that a
// quote in a title or a comma-decimal locale can never change the meaning of the statement.
namespace SQLText {

// 'text' with every single quote doubled; an empty text gives '' (never NULL). Control characters are dropped
// (a tab or line break becomes a blank): a NUL would cut the statement short.
QString TextLiteral(const QString& text);
// The text that TextLiteral(text) stands for, for values bound to a statement instead of written into it: control
// characters dropped, a tab or line break a blank.
QString PlainText(const QString& text);
// True when PlainText would give these UTF-8 bytes back unchanged, so they can be bound as they are. May say false
// for rare texts that are in fact plain (characters beyond U+FFFF, U+F000 to U+FFFF): their callers take the
// QString way, which is only slower.
bool IsPlainUtf8(QByteArrayView utf8);
// NULL for an empty text, otherwise TextLiteral(text).
QString QuoteText(const QString& text);
// text with every double quote replaced by replacement (for user text inside a double-quoted LIKE pattern);
// control characters are dropped as in TextLiteral.
QString EscapeQuotes(const QString& text, const QString& replacement);
// NULL when value equals sentinel, otherwise the decimal digits of value.
QString IntOrNull(int value, int sentinel);
// A real number in general decimal form, up to 15 significant digits, always with a point.
QString FloatText(double value);
// NULL when value equals sentinel exactly, otherwise FloatText(value).
QString FloatOrNull(double value, double sentinel);
// text with every comma replaced by a point (numbers typed or imported as text).
QString CommaToPoint(const QString& text);
// FloatOrNull(JulianDay(dateTime), 0).
QString DateOrNull(double dateTime);

// Julian day number N of a Gregorian calendar date (the day that begins at noon of that date).
int JulianDayNumber(int year, int month, int day);
// Julian date of the midnight that starts the calendar day of a date-time (days since 30 Dec 1899 plus the
// fraction of the day); always N - 0.5. Throws EConvertError for a date-time outside the years 1 to 9999.
double JulianDay(double dateTime);

// text cut to at most maxBytes bytes of UTF-8, never inside a character.
QString CutUtf8(const QString& text, int maxBytes);

} // namespace SQLText
