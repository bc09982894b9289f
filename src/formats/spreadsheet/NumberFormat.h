#pragma once

#include <QStringView>

// What a cell's number format makes of its number: a date, a time of day or a plain number. Spreadsheets keep
// dates as numbers and tell them apart only by the format.
namespace NumberFormat {

enum class TKind { Number, Date, Time };

// The formats built into Excel and named by number only (14 "m/d/yyyy", 20 "h:mm", ...).
TKind BuiltinKind(int id);
// A format code such as "dd.mm.yyyy", "[$-419]d mmmm yyyy" or "# ##0,00\ \"₽\"".
TKind CodeKind(QStringView code);

} // namespace NumberFormat
