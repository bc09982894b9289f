#include "storage/SQLText.h"

#include "storage/TomeError.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace SQLText {

namespace {

const QString Null = QStringLiteral("NULL");

// Date part of a date-time: whole days since 30 Dec 1899, truncated toward zero, because before that day the
// fraction counts the time of day backwards from the (negative) day number.
QDate CalendarDate(double dateTime) {
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > 1e7)
        return {};
    return QDate(1899, 12, 30).addDays(qint64(std::trunc(dateTime)));
}

int Utf8Length(char32_t codePoint) {
    if (codePoint < 0x80)
        return 1;
    if (codePoint < 0x800)
        return 2;
    if (codePoint < 0x10000)
        return 3;
    return 4;
}

// A NUL ends SQLite's reading of a statement, and no other control character belongs in a title, name or
// comment: they are dropped, and a tab or line break becomes a blank so that words stay apart.
QString WithoutControls(const QString& text) {
    QString kept;
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            kept += c;
        else if (c == u'\t' || c == u'\n' || c == u'\r')
            kept += u' ';
    }
    return kept;
}

bool HasControls(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

QString TextLiteral(const QString& text) {
    QString doubled = HasControls(text) ? WithoutControls(text) : text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString PlainText(const QString& text) {
    return HasControls(text) ? WithoutControls(text) : text;
}

bool IsPlainUtf8(QByteArrayView utf8) {
    const auto* byte = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = byte + utf8.size();
    const auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (byte < end) {
        const unsigned char lead = *byte;
        if (lead < 0x80) {
            // C0 controls and DEL.
            if (lead < 0x20 || lead == 0x7F)
                return false;
            ++byte;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // Two bytes: U+0080 to U+07FF, of which U+0080 to U+009F are C1 controls (C2 80 to C2 9F).
            if (end - byte < 2 || !continuation(byte[1]) || (lead == 0xC2 && byte[1] < 0xA0))
                return false;
            byte += 2;
        } else if (lead >= 0xE0 && lead <= 0xEE) {
            // Three bytes below U+F000: no overlong forms (E0 needs A0 and up), no surrogates (ED needs below A0),
            // and away from the byte order mark and the non-characters at the top of the plane.
            if (end - byte < 3 || !continuation(byte[1]) || !continuation(byte[2]) ||
                (lead == 0xE0 && byte[1] < 0xA0) || (lead == 0xED && byte[1] >= 0xA0))
                return false;
            byte += 3;
        } else {
            return false;
        }
    }
    return true;
}

QString QuoteText(const QString& text) {
    return text.isEmpty() ? Null : TextLiteral(text);
}

QString EscapeQuotes(const QString& text, const QString& replacement) {
    QString result = HasControls(text) ? WithoutControls(text) : text;
    return result.replace(QLatin1Char('"'), replacement);
}

QString IntOrNull(int value, int sentinel) {
    return value == sentinel ? Null : QString::number(value);
}

QString FloatText(double value) {
    // QString::number ignores the locale: no group separators and a point as decimal separator.
    return QString::number(value, 'g', 15);
}

QString FloatOrNull(double value, double sentinel) {
    return value == sentinel ? Null : FloatText(value);
}

QString CommaToPoint(const QString& text) {
    QString result = text;
    return result.replace(QLatin1Char(','), QLatin1Char('.'));
}

QString DateOrNull(double dateTime) {
    return FloatOrNull(JulianDay(dateTime), 0);
}

int JulianDayNumber(int year, int month, int day) {
    const int a = (14 - month) / 12;
    const int y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

double JulianDay(double dateTime) {
    const QDate date = CalendarDate(dateTime);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        throw EConvertError(QStringLiteral("Invalid date-time %1").arg(dateTime));
    return JulianDayNumber(date.year(), date.month(), date.day()) - 0.5;
}

QString CutUtf8(const QString& text, int maxBytes) {
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const char32_t codePoint =
            pair ? QChar::surrogateToUcs4(text.at(end), text.at(end + 1)) : text.at(end).unicode();
        bytes += Utf8Length(codePoint);
        if (bytes > maxBytes)
            break;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

} // namespace SQLText
