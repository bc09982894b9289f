#pragma once

#include <QString>
#include <vector>

class TSheetCells;

// Reads a CSV or TSV file into cells, piece by piece, so that memory follows the cells and not the file. The
// encoding: UTF-8 or UTF-16 by their byte order mark, UTF-8 without one when every byte sequence is valid UTF-8,
// otherwise Windows-1251 (what Russian Excel writes). A .tsv file is separated by tabs; any other by the one of
// comma, semicolon and tab its first record uses most.
namespace CsvReader {

// The file extensions read as text tables.
bool IsTextTable(const QString& path);
// Fills cells; returns the line of the file each row starts on. Throws ESpreadsheetError naming the file.
std::vector<int> Read(const QString& path, TSheetCells& cells);

} // namespace CsvReader
