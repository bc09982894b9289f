#pragma once

#include <QDate>
#include <QString>

// How a cell reads as text, the way a Russian spreadsheet shows it in the general format: whole numbers without
// decimals (5 -> "5", 1984 -> "1984"), other numbers with a decimal comma ("4,5"), dates as dd.mm.yyyy.
namespace CellText {

// Day 0 of the serial dates of the 1900 date system, as the office suites count it.
inline QDate DefaultOrigin() {
    return QDate(1899, 12, 30);
}

QString Number(double value);
// serial: days since origin; the fraction (the time of day) is dropped. A serial outside the years 1 to 9999
// reads as the number it is.
QString Date(double serial, QDate origin = DefaultOrigin());
// dayFraction: the time of day as a part of a day; hh:mm:ss.
QString Time(double dayFraction);
QString Bool(bool value);

} // namespace CellText
