#pragma once

#include <QDate>
#include <QString>

// One date-time (days since 30 Dec 1899 plus the fraction of the day) and the conversions between stored Julian
// day numbers, date-times and the text shown to the user. Failures throw EConvertError and leave FDate unchanged.
class TTomeDate {
public:
    // Values of the DateStyle setting.
    enum : int { StyleFull = 0, StyleMonth = 1 };

    // Holds the current local date and time.
    TTomeDate();
    explicit TTomeDate(double dateTime);

    // Julian day of the date-time's calendar day as SQL real text ("2460310.5"); never NULL.
    static QString DateToSQL(double dateTime);
    // Midnight of the calendar day on which the Julian date falls.
    static double JulianToDate(double julian);
    // The date in the current display style: short date, or month name and four-digit year.
    static QString DateToText(double dateTime);
    static QString JulianToText(double julian);

    // The process-wide display style, set by the settings.
    static void SetDisplayStyle(int style);
    static int DisplayStyle();

    // Whole days since 30 Dec 1899 for a date, and the calendar date of a date-time (invalid for a date-time
    // too far out to be a date).
    static double FromQDate(const QDate& date);
    static QDate ToQDate(double dateTime);

    void SetJulian(double julian);
    // Parses the user's short date format; the time becomes 00:00.
    void SetText(const QString& text);
    void SetYear(quint16 year);
    // Moves by whole years; 29 February becomes 28 February in a common year. Time of day kept.
    void IncYear(qint16 years);
    void DecYear(qint16 years);
    void SetMonth(quint8 month);

    double GetDate() const;
    quint16 GetYear() const;
    quint8 GetMonth() const;
    QString AsSQL() const;
    QString AsText() const;

private:
    void AddYears(int years);
    // FDate moved to another calendar day, its time of day kept.
    void SetDay(int year, int month, int day);

    double FDate;
};
