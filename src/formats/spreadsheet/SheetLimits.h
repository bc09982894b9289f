#pragma once

#include <QtGlobal>

// The bounds of what the import reads. A file beyond one of them is refused with a message before it can make
// the program allocate without end: a small zip that unpacks to gigabytes, a sheet that claims a million columns
// or an OpenDocument row repeated down a million rows with a value in it.
namespace SheetLimits {

// The workbook file itself.
constexpr qint64 MaxFileBytes = qint64(256) << 20;
// One part of an xlsx or ods package, unpacked (the readers hold a whole part in memory).
constexpr qint64 MaxPartBytes = qint64(256) << 20;
// Every part of a package together, unpacked, and their number.
constexpr qint64 MaxPackageBytes = qint64(1) << 30;
constexpr int MaxPackageEntries = 10000;
// The first sheet: the sheet size of the office suites, and the cells that hold a value. Five million cells are
// fifty times a 100,000-row import of every book field and stay near 120 MB in memory.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
constexpr qint64 MaxCells = 5000000;
// The texts of the first sheet together, in UTF-8. OpenDocument can make much text of little (a run of blanks is
// one element), so this is counted as the texts are kept; a text repeated over many cells is kept once.
constexpr qint64 MaxTextBytes = qint64(256) << 20;
// The longest value the import takes, in UTF-8 bytes, the bounds of the database import (TImportSource): a
// title, a name or a rating, and a comment. A longer value refuses its row, which the summary names.
constexpr qint64 MaxNameBytes = 64 * 1024;
constexpr qint64 MaxCommentBytes = 1024 * 1024;
// One cell's text is kept up to the longest value any field takes; past it only its length is kept.
constexpr qint64 MaxCellBytes = MaxCommentBytes;
// An xls sheet (BIFF8) has at most 65,536 rows and 256 columns; FreeXL allocates a cell for each of them.
constexpr int MaxXlsRows = 65536;
constexpr int MaxXlsColumns = 256;

} // namespace SheetLimits
