#pragma once

#include <QString>

class TSheetCells;
class TZipPackage;

// The first sheet of an xlsx workbook through orcus's xlsx reader.
class TXlsxSheetReader {
public:
    // The package is path opened as a TZipPackage. Throws ESpreadsheetError naming path.
    static void Read(const QString& path, const TZipPackage& package, TSheetCells& cells);

private:
    static void CheckXml(const QString& path, const TZipPackage& package, TSheetCells& cells);
};
