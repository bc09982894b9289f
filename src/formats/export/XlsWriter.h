#pragma once

#include <QList>
#include <QString>

#include "formats/export/SharedStrings.h"

class TBiffBuffer;
class TRowSource;
class TSheetRows;
struct TSheetCell;

// Writes the rows to an Excel 97-2003 workbook: BIFF8 records in an OLE2 compound document. Texts go through
// the shared string table, dates are numbers with a date format, the title row is bold. A sheet holds at most
// 65,536 rows; further rows continue on further sheets, each with the title row again.
class TXlsWriter {
public:
    TXlsWriter(const TRowSource& source, const QString& path) : FSource(source), FPath(path) {}
    // Returns the number of sheets written; throws EExportError and leaves an existing file as it was.
    int Write();
    // Texts of the last Write longer than a cell holds, cut to TSheetCell::MaxChars with its mark.
    int CutCells() const { return FCutCells; }

    static constexpr int MaxSheetRows = 65536;

private:
    // The bytes every sheet's records can take at most.
    qsizetype SheetsBound(const TSheetRows& rows) const;
    // Writes the sheet at the end of the buffer.
    void Sheet(TBiffBuffer& stream, const TSheetRows& rows, int sheet, TSharedStrings& strings);
    void WriteColumns(TBiffBuffer& sheet) const;
    void WriteRows(TBiffBuffer& sheet, int first, int end, quint16 firstSheetRow, TSharedStrings& strings);
    static void WriteCell(TBiffBuffer& sheet, const TSheetCell& cell, quint16 sheetRow, int column,
                          TSharedStrings& strings, const TSharedStrings::TKey& key);
    QByteArray Globals(const TSharedStrings& strings, int sheets, QList<qsizetype>& sheetOffsetFields) const;

    const TRowSource& FSource;
    QString FPath;
    int FCutCells = 0;
};
