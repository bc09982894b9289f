#include "formats/spreadsheet/CellText.h"

#include <cmath>

namespace CellText {

namespace {

// Beyond 15 digits a double no longer holds every whole number exactly; such numbers read in exponent form.
constexpr double MaxWhole = 1e15;

} // namespace

QString Number(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == std::trunc(value) && std::fabs(value) < MaxWhole)
        return QString::number(qint64(value));
    // 15 significant digits hide the binary noise of decimal fractions (0.1 + 0.2 reads "0,3").
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

QString Date(double serial, QDate origin) {
    if (!std::isfinite(serial) || std::fabs(serial) > 4e6)
        return Number(serial);
    const QDate date = origin.addDays(qint64(std::floor(serial)));
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return Number(serial);
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString Time(double dayFraction) {
    if (!std::isfinite(dayFraction))
        return Number(dayFraction);
    const double fraction = dayFraction - std::floor(dayFraction);
    const qint64 seconds = std::llround(fraction * 86400.0) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString Bool(bool value) {
    return value ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
}

} // namespace CellText
