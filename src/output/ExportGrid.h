#pragma once

#include <QString>

class TDBGrid;

// Writing a grid to a file the user chooses: spreadsheets (xls, xlsx, ods) and a CSV table of its visible columns,
// a web page or a text file through the report template of its window, and a CSV file for Goodreads' import.
namespace ExportFormats {

// The save dialog's filter; its entries count from 1 in this order.
enum TFormat { Xls = 1, Xlsx, Ods, Html, Text, Csv, Goodreads };
QString FilterText();
// The name typed, with the chosen entry's extension appended when it has none; any other extension stays, and
// the file still gets the chosen format.
QString FileName(const QString& typed, int filterIndex);

} // namespace ExportFormats

// Asks for a file and writes the grid's rows to it, then says where. The title is the report's Title variable.
// Failures (a template that is missing or damaged, a file that cannot be written) throw, and then no file is
// left half-written and an existing one stays as it was.
void ExportGrid(TDBGrid& grid, const QString& title);
