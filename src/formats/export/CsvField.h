#pragma once

#include <QString>

// One field of a CSV line: quoted (inner quotes doubled) when it holds the separator, a quote, a line break or
// blanks at either end, as RFC 4180 and the office suites read it.
namespace CsvField {

QString Quoted(const QString& text, QChar separator);

} // namespace CsvField
