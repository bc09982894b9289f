#pragma once

#include <QString>

class TSheetCells;

// The first sheet of an xls workbook: the cells through FreeXL, checked and completed by TBiffScan (FreeXL
// reads no formula values and trusts the sheet size a file states).
class TXlsSheetReader {
public:
    // Throws ESpreadsheetError naming path.
    // bytes: the whole file, let go before FreeXL reads it again.
    static void Read(const QString& path, QByteArray bytes, TSheetCells& cells);
};
