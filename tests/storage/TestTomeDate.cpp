/*
 * Checks TTomeDate, which holds a date-time as a day count from 30 Dec 1899 with the time of day
 * as a fraction, against QDate, against the Julian day text used in SQL and against display text.
 * Most tests pair a _data table with a body that runs once per row. Conversions, text parsing and
 * the year and month setters are checked for their results and, where they fail, for throwing
 * EConvertError and leaving the held value untouched. The display style is a shared setting, so
 * init and cleanup put it back to the full style around every test.
 */
#include "TestRegistry.h"
#include "storage/TomeDate.h"
#include "storage/TomeError.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>
#include <limits>

namespace {

// Before 30 Dec 1899 a date-time is the negative day number minus the time of day.
double WithTime(double day, double hours) {
    // Example: day -1 with 6 hours gives -1 - 0.25 = -1.25 (29 Dec 1899 06:00), while day 45292
    // with 6 hours gives 45292.25.
    return day >= 0 ? day + hours / 24.0 : day - hours / 24.0;
}

// A date-time for a calendar date plus hours, so rows on both sides of day zero share one helper:
// DateTime(1850, 7, 1, 18) is that day's negative number minus 0.75.
double DateTime(int y, int m, int d, double hours = 0) {
    return WithTime(TTomeDate::FromQDate(QDate(y, m, d)), hours);
}

// Returns the message of the EConvertError that JulianToDate throws, or the marker text when
// nothing is thrown, so a missing error shows as a mismatched message in QCOMPARE; any other
// exception type passes through.
QString ErrorText(double julian) {
    try {
        TTomeDate::JulianToDate(julian);
    } catch (const EConvertError& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

class TestTomeDate : public QObject {
    Q_OBJECT

private slots:
    // SetDisplayStyle changes a setting shared by every TTomeDate; resetting it before and after
    // each test keeps the style chosen in displayText out of the tests that follow.
    void init() { TTomeDate::SetDisplayStyle(TTomeDate::StyleFull); }
    void cleanup() { TTomeDate::SetDisplayStyle(TTomeDate::StyleFull); }

    void dateTimeAndQDate_data() {
        QTest::addColumn<double>("dateTime");
        QTest::addColumn<QDate>("date");
        QTest::newRow("day zero") << 0.0 << QDate(1899, 12, 30);
        QTest::newRow("day before") << -1.0 << QDate(1899, 12, 29);
        // 1 Jan 2024 is 45292 days after day zero; the first and last rows cover the ends of the
        // range, years 1 and 9999.
        QTest::newRow("1 Jan 2024") << 45292.0 << QDate(2024, 1, 1);
        QTest::newRow("first day") << -693593.0 << QDate(1, 1, 1);
        QTest::newRow("last day") << 2958465.0 << QDate(9999, 12, 31);
    }
    void dateTimeAndQDate() {
        QFETCH(double, dateTime);
        QFETCH(QDate, date);
        // Both directions are checked on whole days, where the date-time has no fraction.
        QCOMPARE(TTomeDate::FromQDate(date), dateTime);
        QCOMPARE(TTomeDate::ToQDate(dateTime), date);
        // The time of day never moves the date, on either side of day zero.
        QCOMPARE(TTomeDate::ToQDate(WithTime(dateTime, 23.9)), date);
    }

    // A default QDate is invalid, so it must throw rather than yield a day number.
    void invalidQDateFails() { QVERIFY_THROWS_EXCEPTION(EConvertError, TTomeDate::FromQDate(QDate())); }

    void dateToSQL_data() {
        QTest::addColumn<double>("dateTime");
        QTest::addColumn<QString>("sql");
        // In every row the text is the day number plus 2415018.5 with the time dropped: 1 Jan 2024
        // is day 45292 and 45292 + 2415018.5 = 2460310.5, and 23:59 on 28 Nov still gives that
        // day's midnight.
        QTest::newRow("28 Nov 2015 23:59") << DateTime(2015, 11, 28, 23 + 59 / 60.0) << "2457354.5";
        QTest::newRow("1 Jan 2024 00:00") << DateTime(2024, 1, 1) << "2460310.5";
        // -1.25 is 29 Dec 1899 06:00; it gives day -1's midnight, -1 + 2415018.5 = 2415017.5, so
        // the time fraction is not counted as part of the day on the negative side.
        QTest::newRow("29 Dec 1899 06:00") << -1.25 << "2415017.5";
    }
    void dateToSQL() {
        QFETCH(double, dateTime);
        QFETCH(QString, sql);
        QCOMPARE(TTomeDate::DateToSQL(dateTime), sql);
        // The static converter and the method on a held value must give the same text.
        QCOMPARE(TTomeDate(dateTime).AsSQL(), sql);
    }

    // Days begin at midnight: N - 0.5 up to just below N + 0.5 is day N, and the result is that day's 00:00.
    void julianToDate_data() {
        QTest::addColumn<double>("julian");
        QTest::addColumn<QDate>("date");
        QTest::newRow("midnight") << 2457354.5 << QDate(2015, 11, 28);
        // 2457355.0 lies inside 28 Nov's span [2457354.5, 2457355.5), so a stored value at noon
        // maps back to 28 Nov and not to 29 Nov.
        QTest::newRow("noon, stored AddDate") << 2457355.0 << QDate(2015, 11, 28);
        QTest::newRow("just before next midnight") << 2457355.49 << QDate(2015, 11, 28);
        QTest::newRow("next midnight") << 2457355.5 << QDate(2015, 11, 29);
        // 2457354.49 is below 28 Nov's start at 2457354.5, so it falls on 27 Nov.
        QTest::newRow("just before midnight") << 2457354.49 << QDate(2015, 11, 27);
        QTest::newRow("leap day") << 2460369.5 << QDate(2024, 2, 29);
        QTest::newRow("first day") << 1721425.5 << QDate(1, 1, 1);
        QTest::newRow("last moment") << 5373484.49 << QDate(9999, 12, 31);
    }
    void julianToDate() {
        QFETCH(double, julian);
        QFETCH(QDate, date);
        QCOMPARE(TTomeDate::JulianToDate(julian), TTomeDate::FromQDate(date));
        // The held value starts with a time of 0.75; SetJulian must replace it whole, leaving the
        // day's 00:00 with no fraction.
        TTomeDate held(0.75);
        held.SetJulian(julian);
        QCOMPARE(held.GetDate(), TTomeDate::FromQDate(date));
    }

    void julianToDateRoundTrip() {
        // Steps of 41 days from 1 Jan 0001 until the year passes 9999 sample the whole range; each
        // date at 07:00 goes to SQL text, back to a number and through JulianToDate, and must come
        // back as that day's midnight.
        for (QDate date(1, 1, 1); date.year() <= 9999; date = date.addDays(41)) {
            const double dateTime = TTomeDate::FromQDate(date);
            QCOMPARE(TTomeDate::JulianToDate(TTomeDate::DateToSQL(WithTime(dateTime, 7)).toDouble()), dateTime);
        }
    }

    void unrepresentableJulian_data() {
        QTest::addColumn<double>("julian");
        QTest::addColumn<QString>("message");
        // 1721425.25 is a quarter day before 1 Jan 0001 begins at 1721425.5, and 5373484.5 is the
        // first moment after 31 Dec 9999; the message prints the number with six decimals.
        QTest::newRow("year 0") << 1721425.25 << "1721425.250000 Julian cannot be represented as a DateTime";
        QTest::newRow("year 10000") << 5373484.5 << "5373484.500000 Julian cannot be represented as a DateTime";
        QTest::newRow("zero") << 0.0 << "0.000000 Julian cannot be represented as a DateTime";
        QTest::newRow("negative") << -40000.0 << "-40000.000000 Julian cannot be represented as a DateTime";
        QTest::newRow("huge") << 1e18 << "1000000000000000000.000000 Julian cannot be represented as a DateTime";
    }
    void unrepresentableJulian() {
        QFETCH(double, julian);
        QFETCH(QString, message);
        QCOMPARE(ErrorText(julian), message);
        TTomeDate held(DateTime(2020, 5, 5, 10));
        // A failed SetJulian must leave the held value and its time of day as they were.
        QVERIFY_THROWS_EXCEPTION(EConvertError, held.SetJulian(julian));
        QCOMPARE(held.GetDate(), DateTime(2020, 5, 5, 10));
        QVERIFY_THROWS_EXCEPTION(EConvertError, TTomeDate::JulianToText(julian));
    }

    void notANumberJulianFails() {
        // NaN falls on no day and must throw like any number out of range.
        QVERIFY_THROWS_EXCEPTION(EConvertError, TTomeDate::JulianToDate(std::numeric_limits<double>::quiet_NaN()));
    }

    void displayText_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<double>("julian");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << int(TTomeDate::StyleFull) << 2457354.5 << "28.11.2015";
        // 2457355.2 lies between 2457354.5 and 2457355.5, so a stored value with a time of day
        // still shows 28 Nov.
        QTest::newRow("full, AddDate with time") << int(TTomeDate::StyleFull) << 2457355.2 << "28.11.2015";
        QTest::newRow("full, first day") << int(TTomeDate::StyleFull) << 1721425.5 << "01.01.0001";
        QTest::newRow("month") << int(TTomeDate::StyleMonth) << 2457354.5 << "Ноябрь 2015";
        QTest::newRow("month, AddDate with time") << int(TTomeDate::StyleMonth) << 2457355.2 << "Ноябрь 2015";
        QTest::newRow("month, May") << int(TTomeDate::StyleMonth) << 2458970.5 << "Май 2020";
        // The month style pads the year to four digits, as the full style does.
        QTest::newRow("month, four-digit year") << int(TTomeDate::StyleMonth) << 1721425.5 << "Январь 0001";
    }
    void displayText() {
        QFETCH(int, style);
        QFETCH(double, julian);
        QFETCH(QString, text);
        // The style is passed as an int and must read back unchanged before any formatting.
        TTomeDate::SetDisplayStyle(style);
        QCOMPARE(TTomeDate::DisplayStyle(), style);
        QCOMPARE(TTomeDate::JulianToText(julian), text);
        // The same day at 21:00, held as a date-time, must format like the Julian value, so the
        // time never shows in either style.
        QCOMPARE(TTomeDate(WithTime(TTomeDate::JulianToDate(julian), 21)).AsText(), text);
    }

    void createdNow() {
        const QDateTime before = QDateTime::currentDateTime();
        const TTomeDate date;
        const QDateTime after = QDateTime::currentDateTime();
        // Each bound is the day number plus elapsed milliseconds over 86400000, which matches the
        // positive-side encoding because today lies after day zero; the 1e-6 day margin, about 86
        // ms, allows for rounding.
        const double from = TTomeDate::FromQDate(before.date()) + before.time().msecsSinceStartOfDay() / 86400000.0;
        const double to = TTomeDate::FromQDate(after.date()) + after.time().msecsSinceStartOfDay() / 86400000.0;
        QVERIFY2(date.GetDate() >= from - 1e-6 && date.GetDate() <= to + 1e-6,
                 qPrintable(QString::number(date.GetDate())));
    }

    void setText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // Text is read in day.month.year order with blanks trimmed, and a two-digit year 15
        // becomes 2015.
        QTest::newRow("short format") << "28.11.2015" << QDate(2015, 11, 28);
        QTest::newRow("one-digit day and month") << "1.2.2015" << QDate(2015, 2, 1);
        QTest::newRow("blanks around") << " 28.11.2015 " << QDate(2015, 11, 28);
        QTest::newRow("two-digit year") << "28.11.15" << QDate(2015, 11, 28);
        QTest::newRow("leap day") << "29.02.2024" << QDate(2024, 2, 29);
    }
    void setText() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // The held value starts at 10:00; the parsed date replaces it as midnight, with no time
        // left over.
        TTomeDate held(DateTime(2020, 5, 5, 10));
        held.SetText(text);
        QCOMPARE(held.GetDate(), TTomeDate::FromQDate(date));
    }

    void setTextFails_data() {
        QTest::addColumn<QString>("text");
        // Each row must throw: empty or word text, a day the month lacks, month 13, no year,
        // another field order, or text after the date.
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "вчера";
        QTest::newRow("no such day") << "31.02.2015";
        QTest::newRow("no leap day") << "29.02.2015";
        QTest::newRow("month 13") << "28.13.2015";
        QTest::newRow("no year") << "28.11";
        QTest::newRow("ISO order") << "2015-11-28";
        QTest::newRow("trailing text") << "28.11.2015 x";
    }
    void setTextFails() {
        QFETCH(QString, text);
        TTomeDate held(DateTime(2020, 5, 5, 10));
        QVERIFY_THROWS_EXCEPTION(EConvertError, held.SetText(text));
        // A failed SetText keeps the old date-time, time of day included.
        QCOMPARE(held.GetDate(), DateTime(2020, 5, 5, 10));
    }

    // German writes short dates with two-digit years; four digits are accepted too.
    void setTextInTwoDigitYearLocale() {
        // QLocale() copies the current default, which is put back before any QCOMPARE, since a
        // failing QCOMPARE returns from the test and would leave German as the default for every
        // test after it.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString format = QLocale().dateFormat(QLocale::ShortFormat);
        TTomeDate twoDigits, fourDigits;
        twoDigits.SetText(QStringLiteral("28.11.15"));
        fourDigits.SetText(QStringLiteral("28.11.2015"));
        QLocale::setDefault(previous);
        // The format check shows that this locale writes short years with two digits, so the
        // four-digit parse above is the one being tested.
        QCOMPARE(format, QStringLiteral("dd.MM.yy"));
        QCOMPARE(twoDigits.GetDate(), DateTime(2015, 11, 28));
        QCOMPARE(fourDigits.GetDate(), DateTime(2015, 11, 28));
    }

    void setYear_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("year");
        QTest::addColumn<double>("result");
        // SetYear keeps month, day and time of day; the era rows cross day zero, where the
        // fraction is subtracted instead of added, and 18:00 must survive both ways.
        QTest::newRow("time kept") << DateTime(2020, 3, 15, 6) << 1999 << DateTime(1999, 3, 15, 6);
        QTest::newRow("leap day to leap year") << DateTime(2024, 2, 29, 12) << 2028 << DateTime(2028, 2, 29, 12);
        QTest::newRow("into the old era") << DateTime(1950, 7, 1, 18) << 1850 << DateTime(1850, 7, 1, 18);
        QTest::newRow("out of the old era") << DateTime(1850, 7, 1, 18) << 1950 << DateTime(1950, 7, 1, 18);
        QTest::newRow("first year") << DateTime(2020, 1, 1) << 1 << DateTime(1, 1, 1);
        QTest::newRow("last year") << DateTime(2020, 12, 31) << 9999 << DateTime(9999, 12, 31);
    }
    void setYear() {
        QFETCH(double, start);
        QFETCH(int, year);
        QFETCH(double, result);
        TTomeDate held(start);
        held.SetYear(quint16(year));
        QCOMPARE(held.GetDate(), result);
        QCOMPARE(int(held.GetYear()), year);
    }

    void setYearFails_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("year");
        // SetYear throws on 29 Feb into a common year instead of moving the day, unlike IncYear;
        // years 0 and 10000 are outside the range.
        QTest::newRow("leap day into common year") << DateTime(2024, 2, 29, 12) << 2025;
        QTest::newRow("year 0") << DateTime(2024, 3, 1) << 0;
        QTest::newRow("year 10000") << DateTime(2024, 3, 1) << 10000;
    }
    void setYearFails() {
        QFETCH(double, start);
        QFETCH(int, year);
        TTomeDate held(start);
        QVERIFY_THROWS_EXCEPTION(EConvertError, held.SetYear(quint16(year)));
        // Every failure leaves the start value untouched.
        QCOMPARE(held.GetDate(), start);
    }

    void setMonth_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("month");
        QTest::addColumn<double>("result");
        // SetMonth keeps day and time of day, and succeeds when the day exists in the target
        // month, as 29 does in February 2024.
        QTest::newRow("31 Jan to March") << DateTime(2024, 1, 31, 9) << 3 << DateTime(2024, 3, 31, 9);
        QTest::newRow("29 Jan to leap February") << DateTime(2024, 1, 29) << 2 << DateTime(2024, 2, 29);
        QTest::newRow("back to January") << DateTime(2024, 12, 5, 23) << 1 << DateTime(2024, 1, 5, 23);
        QTest::newRow("old era, time kept") << DateTime(1850, 3, 10, 6) << 5 << DateTime(1850, 5, 10, 6);
    }
    void setMonth() {
        QFETCH(double, start);
        QFETCH(int, month);
        QFETCH(double, result);
        TTomeDate held(start);
        held.SetMonth(quint8(month));
        QCOMPARE(held.GetDate(), result);
        QCOMPARE(int(held.GetMonth()), month);
    }

    void setMonthFails_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("month");
        // 31 and 30 Jan have no February day even in 2024, and April has no 31st; months 0 and 13
        // are out of range.
        QTest::newRow("31 Jan to February") << DateTime(2024, 1, 31, 9) << 2;
        QTest::newRow("30 Jan to leap February") << DateTime(2024, 1, 30) << 2;
        QTest::newRow("31 Mar to April") << DateTime(2023, 3, 31) << 4;
        QTest::newRow("month 0") << DateTime(2023, 3, 1) << 0;
        QTest::newRow("month 13") << DateTime(2023, 3, 1) << 13;
    }
    void setMonthFails() {
        QFETCH(double, start);
        QFETCH(int, month);
        TTomeDate held(start);
        QVERIFY_THROWS_EXCEPTION(EConvertError, held.SetMonth(quint8(month)));
        QCOMPARE(held.GetDate(), start);
    }

    // Positive counts go through IncYear, negative ones through DecYear with the count negated.
    void moveYears_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("years");
        QTest::addColumn<double>("result");
        // Moving by years turns 29 Feb into 28 Feb when the target year has no leap day, forward
        // and back; 2024 plus 7975 years is exactly 9999.
        QTest::newRow("leap day to common year") << DateTime(2024, 2, 29, 7) << 1 << DateTime(2025, 2, 28, 7);
        QTest::newRow("leap day to leap year") << DateTime(2024, 2, 29) << 4 << DateTime(2028, 2, 29);
        QTest::newRow("leap day back to leap year") << DateTime(2024, 2, 29) << -4 << DateTime(2020, 2, 29);
        QTest::newRow("leap day back to common year") << DateTime(2024, 2, 29) << -1 << DateTime(2023, 2, 28);
        QTest::newRow("1 Mar back one year") << DateTime(2024, 3, 1) << -1 << DateTime(2023, 3, 1);
        QTest::newRow("zero years") << DateTime(2024, 3, 1, 5) << 0 << DateTime(2024, 3, 1, 5);
        QTest::newRow("into the old era") << DateTime(1900, 6, 1, 18) << -2 << DateTime(1898, 6, 1, 18);
        QTest::newRow("to the last year") << DateTime(2024, 12, 31) << 7975 << DateTime(9999, 12, 31);
    }
    void moveYears() {
        QFETCH(double, start);
        QFETCH(int, years);
        QFETCH(double, result);
        TTomeDate held(start);
        if (years >= 0)
            held.IncYear(qint16(years));
        else
            held.DecYear(qint16(-years));
        QCOMPARE(held.GetDate(), result);
        // IncYear with a negative count goes the same way.
        TTomeDate other(start);
        other.IncYear(qint16(years));
        QCOMPARE(other.GetDate(), result);
    }

    void moveYearsFails_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("years");
        QTest::newRow("past 9999") << DateTime(9999, 12, 31) << 1;
        QTest::newRow("before year 1") << DateTime(1, 6, 1) << -1;
        // -32768 is passed straight to IncYear; 2024 minus that many years is far before year 1.
        QTest::newRow("most negative count") << DateTime(2024, 1, 1) << -32768;
    }
    void moveYearsFails() {
        QFETCH(double, start);
        QFETCH(int, years);
        TTomeDate held(start);
        // All rows go through IncYear, which takes a negative count as a move back.
        QVERIFY_THROWS_EXCEPTION(EConvertError, held.IncYear(qint16(years)));
        QCOMPARE(held.GetDate(), start);
    }

    void decYearByNegativeCountMovesForward() {
        TTomeDate held(DateTime(2024, 3, 1, 8));
        // A negative count given to DecYear moves forward by that many years.
        held.DecYear(-3);
        QCOMPARE(held.GetDate(), DateTime(2027, 3, 1, 8));
    }

    void yearAndMonthOfOldDates() {
        const TTomeDate held(-1.25); // 29 Dec 1899 06:00
        // -1.25 stays on day -1 because the fraction is subtracted there; read as on the positive
        // side it would land on day -2, 28 Dec, and AsSQL would give 2415016.5.
        QCOMPARE(int(held.GetYear()), 1899);
        QCOMPARE(int(held.GetMonth()), 12);
        QCOMPARE(held.AsSQL(), QStringLiteral("2415017.5"));
    }
};

TOMELOG_REGISTER_TEST(TestTomeDate)
#include "TestTomeDate.moc"
