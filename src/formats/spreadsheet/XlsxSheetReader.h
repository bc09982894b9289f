#pragma once

#include <QString>

class TSheetCells;

// The first sheet of an xlsx workbook through orcus's xlsx reader.
class TXlsxSheetReader {
public:
    // The package must have been checked by TZipPackage. Throws ESpreadsheetError naming path.
    static void Read(const QString& path, TSheetCells& cells);
};
