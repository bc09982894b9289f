/*
 * Converts between date-times counted in days from 30 Dec 1899, Julian day numbers, QDate and the
 * text the user reads or types. Every setter of TTomeDate ends in SetDay or an assignment made
 * after all checks pass, and SetDay carries the old time of day across by splitting it off with
 * TimeOfDay and putting it back with ComposeDateTime. Text output depends on the process-wide
 * display style, and text input tries the locale's short format with both year widths.
 */
#include "storage/TomeDate.h"

#include "storage/SQLText.h"
#include "storage/TomeError.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// One value for the whole process; every DateToText call reads it afresh, so changing it changes
// every later text.
int GDisplayStyle = TTomeDate::StyleFull;

// Grids and exports keep display texts within 255 bytes.
constexpr int MaxTextBytes = 255;
// Day 0 of the date-time scale; FromQDate and ToQDate both count from it, so the two are inverse
// for whole days.
const QDate DayZero(1899, 12, 30);

[[noreturn]] void ThrowEncodeError() {
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
}

[[noreturn]] void ThrowUnrepresentable(double julian) {
    throw EConvertError(QString::asprintf("%f Julian cannot be represented as a DateTime", julian));
}

bool IsRepresentable(const QDate& date) {
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

// Before 30 Dec 1899 day numbers are negative and the fraction counts the time of day away from zero, so the
// time of day is the absolute fraction and is subtracted again when a date-time is put together.
double TimeOfDay(double dateTime) {
    // Example: -1.25 truncates to -1, leaving -0.25, so the time of day is 0.25; ComposeDateTime
    // then gives -1 - 0.25 = -1.25 again.
    return std::fabs(dateTime - std::trunc(dateTime));
}

double ComposeDateTime(const QDate& date, double timeOfDay) {
    const double days = TTomeDate::FromQDate(date);
    return days >= 0 ? days + timeOfDay : days - timeOfDay;
}

// Two-digit years fall into the hundred years that start fifty years before this year.
int WindowedYear(int twoDigits) {
    // With a base of 1980, "15" gives 1915, which is below the base and so becomes 2015, while
    // "85" stays 1985.
    const int base = QDate::currentDate().year() - 50;
    int year = base / 100 * 100 + twoDigits;
    if (year < base)
        year += 100;
    return year;
}

bool HasTwoDigitYear(const QString& format) {
    return format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
}

// The short format as the locale gives it, with one-digit days and months also accepted, then the same with the
// other year width, so that "1.2.2015" and "01.02.15" read as the user means them.
QStringList ShortDateFormats() {
    // The look-arounds shrink only an exact "dd" or "MM", so a weekday "ddd" or a month name
    // "MMMM" keeps its width.
    static const QRegularExpression day(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression month(QStringLiteral("(?<!M)MM(?!M)"));
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    format.replace(day, QStringLiteral("d")).replace(month, QStringLiteral("M"));
    QString otherYear = format;
    if (HasTwoDigitYear(format))
        otherYear.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    else
        otherYear.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    return {format, otherYear};
}

QDate ParseShortDate(const QString& text) {
    const QLocale locale;
    for (const QString& format : ShortDateFormats()) {
        // The first format that yields a valid date wins, so the locale's own width is preferred
        // over the other.
        const QDate date = locale.toDate(text.trimmed(), format);
        if (!date.isValid())
            continue;
        if (!HasTwoDigitYear(format))
            return date;
        // Qt reads two-digit years as 19xx.
        return QDate(WindowedYear(date.year() - 1900), date.month(), date.day());
    }
    return {};
}

QString MonthText(const QDate& date) {
    QString name = QLocale().standaloneMonthName(date.month(), QLocale::LongFormat);
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    // The year is padded to four digits, so year 5 shows as 0005.
    return name + QLatin1Char(' ') + QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
}

} // namespace

TTomeDate::TTomeDate() {
    const QDateTime now = QDateTime::currentDateTime();
    // The milliseconds since midnight over the 86,400,000 in a day give the fraction of the day.
    FDate = ComposeDateTime(now.date(), now.time().msecsSinceStartOfDay() / 86400000.0);
}

TTomeDate::TTomeDate(double dateTime) : FDate(dateTime) {}

QString TTomeDate::DateToSQL(double dateTime) {
    return SQLText::FloatText(SQLText::JulianDay(dateTime));
}

double TTomeDate::JulianToDate(double julian) {
    // Far outside the years 1 to 9999 either way; checked first so that the integer steps cannot overflow.
    if (!(std::fabs(julian) < 1e9))
        ThrowUnrepresentable(julian);
    // Adding the half day moves the noon-based Julian day onto the calendar day it falls in; the
    // steps that follow are the well-known integer conversion to a Gregorian year, month and day.
    const qint64 a = qint64(std::trunc(julian + 32044.5));
    const qint64 b = (4 * a + 3) / 146097;
    const qint64 c = a - 146097 * b / 4;
    const qint64 d = (4 * c + 3) / 1461;
    const qint64 e = c - 1461 * d / 4;
    const qint64 m = (5 * e + 2) / 153;
    const qint64 day = e - (153 * m + 2) / 5 + 1;
    const qint64 month = m + 3 - 12 * (m / 10);
    const qint64 year = 100 * b + d - 4800 + m / 10;
    if (year < 1 || year > 9999)
        ThrowUnrepresentable(julian);
    const QDate date{int(year), int(month), int(day)};
    // This check rejects the rare combination the arithmetic yields that QDate does not accept.
    if (!date.isValid())
        ThrowUnrepresentable(julian);
    return FromQDate(date);
}

QString TTomeDate::DateToText(double dateTime) {
    const QDate date = ToQDate(dateTime);
    if (!IsRepresentable(date))
        throw EConvertError(QStringLiteral("Invalid date-time %1").arg(dateTime));
    // Either text is then cut to the grid's 255-byte limit, so a long month name cannot overflow
    // it.
    const QString text = GDisplayStyle == StyleMonth ? MonthText(date) : QLocale().toString(date, QLocale::ShortFormat);
    return SQLText::CutUtf8(text, MaxTextBytes);
}

QString TTomeDate::JulianToText(double julian) {
    return DateToText(JulianToDate(julian));
}

void TTomeDate::SetDisplayStyle(int style) {
    GDisplayStyle = style;
}

int TTomeDate::DisplayStyle() {
    return GDisplayStyle;
}

double TTomeDate::FromQDate(const QDate& date) {
    if (!date.isValid())
        throw EConvertError(QStringLiteral("Invalid date"));
    // daysTo is negative for dates before DayZero, which gives the negative day numbers TimeOfDay
    // expects.
    return double(DayZero.daysTo(date));
}

QDate TTomeDate::ToQDate(double dateTime) {
    // A bound of 1e7 days keeps the truncation to qint64 and addDays in range; the invalid QDate
    // returned beyond it makes DateToText throw.
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > 1e7)
        return {};
    return DayZero.addDays(qint64(std::trunc(dateTime)));
}

void TTomeDate::SetJulian(double julian) {
    FDate = JulianToDate(julian);
}

void TTomeDate::SetText(const QString& text) {
    const QDate date = ParseShortDate(text);
    if (!IsRepresentable(date))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    FDate = FromQDate(date);
}

void TTomeDate::SetYear(quint16 year) {
    const QDate date = ToQDate(FDate);
    // Unlike IncYear, the day is not clamped here, so 29 February moved to a common year reaches
    // SetDay as an invalid date and throws.
    SetDay(year, date.month(), date.day());
}

void TTomeDate::IncYear(qint16 years) {
    AddYears(years);
}

void TTomeDate::DecYear(qint16 years) {
    // Negated in int: -(-32768) does not fit the 16-bit argument.
    AddYears(-int(years));
}

void TTomeDate::SetMonth(quint8 month) {
    const QDate date = ToQDate(FDate);
    SetDay(date.year(), month, date.day());
}

double TTomeDate::GetDate() const {
    return FDate;
}

quint16 TTomeDate::GetYear() const {
    return quint16(ToQDate(FDate).year());
}

quint8 TTomeDate::GetMonth() const {
    return quint8(ToQDate(FDate).month());
}

QString TTomeDate::AsSQL() const {
    return DateToSQL(FDate);
}

QString TTomeDate::AsText() const {
    return DateToText(FDate);
}

void TTomeDate::AddYears(int years) {
    const QDate date = ToQDate(FDate);
    const int year = date.year() + years;
    if (year < 1 || year > 9999)
        ThrowEncodeError();
    // 29 February plus one year: daysInMonth of that February is 28, so the day becomes 28.
    SetDay(year, date.month(), std::min(date.day(), QDate(year, date.month(), 1).daysInMonth()));
}

void TTomeDate::SetDay(int year, int month, int day) {
    const QDate date(year, month, day);
    if (year < 1 || year > 9999 || !date.isValid())
        ThrowEncodeError();
    // The time of day is read from the old FDate before it is overwritten.
    FDate = ComposeDateTime(date, TimeOfDay(FDate));
}
