#pragma once

#include "formats/spreadsheet/SpreadsheetError.h"

#include <QString>

// The messages of a workbook that cannot be imported. Each names the file on its first line and gives its full
// path on the second, so the user knows which file to mend.
namespace SheetErrors {

// The format a file's extension promises, in words: "книга Excel 97–2003 (xls)".
QString FormatName(const QString& extension);

[[noreturn]] void Unsupported(const QString& path);
[[noreturn]] void Unreadable(const QString& path, const QString& reason);
// The path names a pipe, a device or a folder: what RegularFile::Refusal said it is.
[[noreturn]] void NotRegular(const QString& path, const QString& refusal);
[[noreturn]] void Empty(const QString& path);
[[noreturn]] void NotWorkbook(const QString& path);
// The content is a workbook of another kind than the extension says; actual is a FormatName.
[[noreturn]] void Mismatch(const QString& path, const QString& actual);
[[noreturn]] void Damaged(const QString& path, const QString& detail = QString());
// A text table (csv, tsv, txt) that cannot be read as one; detail says why and where.
[[noreturn]] void NotCsv(const QString& path, const QString& detail);
[[noreturn]] void Password(const QString& path);
[[noreturn]] void NoSheet(const QString& path);
// The file goes beyond what the import reads; what says what and limit names the bound.
[[noreturn]] void TooLarge(const QString& path, const QString& what, const QString& limit);

} // namespace SheetErrors
