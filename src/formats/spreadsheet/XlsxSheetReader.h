#pragma once

#include <QString>

class TSheetCells;
class TZipPackage;
class QXmlStreamReader;

// The first sheet of an xlsx workbook, read as a stream: the shared strings and the cell formats first, then the
// sheet's cells as its part unpacks, so that memory follows the cells kept, never the size of a part.
class TXlsxSheetReader {
public:
    // The package is path opened as a TZipPackage. Throws ESpreadsheetError naming path.
    static void Read(const QString& path, const TZipPackage& package, TSheetCells& cells);

private:
    template <typename TFeed>
    static void Stream(const QString& path, const TZipPackage& package, const QByteArray& name, TFeed&& feed);
};
