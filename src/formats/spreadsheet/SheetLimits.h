#pragma once

#include <QtGlobal>

// The bounds of what the import reads. A file beyond one of them is refused with a message before it can make
// the program allocate without end: a small zip that unpacks to gigabytes, a sheet that claims a million columns
// or an OpenDocument row repeated down a million rows with a value in it.
namespace SheetLimits {

// The workbook file itself.
constexpr qint64 MaxFileBytes = qint64(256) << 20;
// What the parts of an xlsx or ods package unpack to, as the central directory states it before anything is
// unpacked. The readers stream every part, so a big part costs time, not memory. A zip bomb is told by its ratio:
// the real parts measured pack 7:1 to 15:1 (a million-row sheet saved by an office suite 10.7:1, its shared
// strings 8.8:1, our own xlsx export 6.9:1 to 14.8:1) and up to 39:1 (our ods export), while deflate packs blanks
// 1000:1. Parts packed more than MaxPartRatio:1 may unpack to MaxDenseBytes together (a few seconds of reading).
// The whole package may unpack to MaxPackageBytes, three times what a sheet at MaxCells and MaxTextBytes takes as
// XML (about 57 bytes a cell in the office suite's sheet: under 1 GB, with its shared strings under 1.4 GB).
constexpr qint64 MaxPartRatio = 100;
constexpr qint64 MaxDenseBytes = qint64(256) << 20;
constexpr qint64 MaxPackageBytes = qint64(4) << 30;
constexpr int MaxPackageEntries = 10000;
// The parts read whole rather than streamed (relationships, the workbook, the manifest) are small in real files;
// a hostile one costs no more than this.
constexpr qint64 MaxSmallPartBytes = qint64(16) << 20;
// The first sheet: the sheet size of the office suites, and the cells that hold a value. A cell takes 16 bytes
// besides its text, so the most cells, every cell of 1,048,576 rows by 16 columns, stay within 256 MiB.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
constexpr qint64 MaxCells = qint64(MaxRows) * 16;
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
