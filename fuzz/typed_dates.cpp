// Dates the user types or steps through: the journal filter's date fields read their text with
// TTomeDate::SetText and bound the query by its day number; the month panel steps a stored date by months and
// years. Both in the short date formats of several locales and in both display styles. A refused date must change
// nothing; an accepted one must be a day of the years 1 to 9999 that reads back as itself.
#include "FuzzCheck.h"

#include "storage/TomeDate.h"
#include "storage/TomeError.h"

#include <QLocale>
#include <array>
#include <cmath>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

// Day-month-year with four or two digits, month first, year first, and one with Arabic-Indic digits.
const std::array<QLocale, 6> Locales{
    QLocale(QLocale::Russian, QLocale::Russia),        QLocale(QLocale::English, QLocale::UnitedStates),
    QLocale(QLocale::German, QLocale::Germany),        QLocale(QLocale::Japanese, QLocale::Japan),
    QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::Arabic, QLocale::Egypt)};

enum class TStep { Month, IncYear, DecYear, SetYear, TypedYear, Count };

double TimeOfDay(double dateTime) {
    return std::fabs(dateTime - std::trunc(dateTime));
}

QDate Day(const TTomeDate& date) {
    return TTomeDate::ToQDate(date.GetDate());
}

void CheckHeld(const TTomeDate& date) {
    const QDate day = Day(date);
    FUZZ_CHECK(day.isValid() && day.year() >= 1 && day.year() <= 9999);
    FUZZ_CHECK(date.GetYear() == day.year() && date.GetMonth() == day.month());
    FUZZ_CHECK(date.AsSQL().endsWith(QLatin1String(".5")));
    const QString text = date.AsText();
    FUZZ_CHECK(!text.isEmpty() && text.toUtf8().size() <= 255);
}

// One step of the month panel; a refused step leaves the date as it was.
void Step(TTomeDate& date, FuzzedDataProvider& input) {
    const double before = date.GetDate();
    const QDate old = Day(date);
    const auto step = TStep(input.ConsumeIntegralInRange<int>(0, int(TStep::Count) - 1));
    try {
        switch (step) {
        case TStep::Month: {
            const quint8 month = input.ConsumeIntegral<quint8>();
            date.SetMonth(month);
            FUZZ_CHECK(date.GetMonth() == month && Day(date).day() == old.day());
            break;
        }
        case TStep::IncYear:
        case TStep::DecYear: {
            const qint16 years = input.ConsumeIntegral<qint16>();
            step == TStep::IncYear ? date.IncYear(years) : date.DecYear(years);
            const int sign = step == TStep::IncYear ? 1 : -1;
            FUZZ_CHECK(date.GetYear() == old.year() + sign * years);
            FUZZ_CHECK(Day(date).month() == old.month() && Day(date).day() <= old.day());
            break;
        }
        case TStep::SetYear: {
            const quint16 year = input.ConsumeIntegral<quint16>();
            date.SetYear(year);
            FUZZ_CHECK(date.GetYear() == year && Day(date).day() == old.day());
            break;
        }
        case TStep::TypedYear: {
            // The year edit accepts 1 to 9999 and moves by the difference, as the panel does.
            const int year = input.ConsumeIntegralInRange<int>(1, 9999);
            date.IncYear(qint16(year - date.GetYear()));
            FUZZ_CHECK(date.GetYear() == year);
            break;
        }
        case TStep::Count:
            break;
        }
    } catch (const EConvertError&) {
        FUZZ_CHECK(date.GetDate() == before);
        return;
    }
    // The time of day stays whatever the step, to the millisecond that days in a double keep far from 1899.
    FUZZ_CHECK(std::fabs(TimeOfDay(date.GetDate()) - TimeOfDay(before)) < 1e-8);
    CheckHeld(date);
}

void MonthPanel(FuzzedDataProvider& input) {
    TTomeDate date;
    // A stored day number, or any number a damaged database could hold.
    const double julian =
        input.ConsumeBool() ? input.ConsumeIntegral<qint32>() + 0.5 : input.ConsumeFloatingPoint<double>();
    try {
        date.SetJulian(julian);
        CheckHeld(date);
        FUZZ_CHECK(date.GetDate() == std::trunc(date.GetDate()));
    } catch (const EConvertError&) {
        // The date of creation stays.
    }
    for (int steps = input.ConsumeIntegralInRange<int>(0, 6); steps > 0; --steps)
        Step(date, input);
}

bool TwoDigitYears() {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    return !format.contains(QLatin1String("yyyy"));
}

// The filter's date field: the text as typed, and the bound written into the query.
void FilterField(const QString& text) {
    TTomeDate date(12345.0);
    try {
        date.SetText(text);
    } catch (const EConvertError&) {
        FUZZ_CHECK(date.GetDate() == 12345.0);
        return;
    }
    CheckHeld(date);
    FUZZ_CHECK(date.GetDate() == std::trunc(date.GetDate()));
    const QDate day = Day(date);
    const QString bound = TTomeDate::DateToSQL(TTomeDate::FromQDate(day));
    bool ok = false;
    const double julian = bound.toDouble(&ok);
    FUZZ_CHECK(ok && bound.endsWith(QLatin1String(".5")));
    FUZZ_CHECK(TTomeDate::JulianToDate(julian) == TTomeDate::FromQDate(day));
    // What the field writes for a picked day reads back as that day (two-digit years only within their century).
    const int thisYear = QDate::currentDate().year();
    if (TwoDigitYears() && (day.year() < thisYear - 50 || day.year() >= thisYear + 50))
        return;
    TTomeDate again(12345.0);
    again.SetText(QLocale().toString(day, QLocale::ShortFormat));
    FUZZ_CHECK(Day(again) == day);
}

} // namespace

// The input is the typed text, then after a line break the bytes that choose the locale, the style and the
// panel's steps, so that a seed may be a date text alone (Russian locale, full dates).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* begin = reinterpret_cast<const char*>(data);
    const auto* end = static_cast<const char*>(std::memchr(begin, '\n', size));
    const size_t textSize = end ? size_t(end - begin) : size;
    const size_t control = textSize < size ? textSize + 1 : size;
    FuzzedDataProvider input(data + control, size - control);
    QLocale::setDefault(Locales.at(input.ConsumeIntegralInRange<size_t>(0, Locales.size() - 1)));
    TTomeDate::SetDisplayStyle(input.ConsumeBool() ? TTomeDate::StyleMonth : TTomeDate::StyleFull);
    MonthPanel(input);
    FilterField(QString::fromUtf8(begin, qsizetype(textSize)));
    return 0;
}
