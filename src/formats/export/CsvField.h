#pragma once

#include <QString>

// One field of a CSV line: quoted (inner quotes doubled) when it holds a separator (comma, semicolon or tab), a
// quote, a line break or blanks at either end, as RFC 4180 and the office suites read it.
namespace CsvField {

QString Quoted(const QString& text, QChar separator);
// Excel and LibreOffice take a cell starting with = + - @ for a formula, so a title such as "=HYPERLINK(…)" would
// run when the table opens: such a text (a number aside) goes inside Excel's ="…" text guard, which both show as
// the text itself and the program's CSV import unwraps.
QString Guarded(const QString& text);

} // namespace CsvField
