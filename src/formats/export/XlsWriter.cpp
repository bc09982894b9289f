#include "formats/export/XlsWriter.h"

#include "formats/export/BiffBuffer.h"
#include "formats/export/CompoundFile.h"
#include "formats/export/ExportFile.h"
#include "formats/export/SharedStrings.h"
#include "formats/export/SheetCell.h"
#include "formats/export/SheetRows.h"
#include "storage/RowSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

enum : quint16 {
    BOF = 0x0809,
    EOF_ = 0x000A,
    CODEPAGE = 0x0042,
    WINDOW1 = 0x003D,
    DATEMODE = 0x0022,
    FONT = 0x0031,
    FORMAT = 0x041E,
    XF = 0x00E0,
    STYLE = 0x0293,
    BOUNDSHEET = 0x0085,
    DIMENSIONS = 0x0200,
    COLINFO = 0x007D,
    WINDOW2 = 0x023E,
    LABELSST = 0x00FD,
    NUMBER = 0x0203,
};

// Cell formats: 0-14 are the style records every workbook carries, 15 the default cell format.
enum : quint16 { XfDefault = 15, XfDate = 16, XfTitle = 17 };
// Font 4 does not exist in BIFF, so the fifth font record is font 5.
constexpr quint16 BoldFont = 5;
constexpr quint16 DateFormatIndex = 164;

void Bof(TBiffBuffer& stream, quint16 kind) {
    stream.BeginRecord(BOF);
    stream.U16(0x0600); // BIFF8
    stream.U16(kind);
    stream.U16(0x0DBB); // build and year of Excel 97
    stream.U16(0x07CC);
    stream.U32(0);
    stream.U32(0x00000006);
    stream.EndRecord();
}

void Font(TBiffBuffer& stream, bool bold) {
    stream.BeginRecord(FONT);
    stream.U16(200); // 10 points in twentieths
    stream.U16(0);
    stream.U16(0x7FFF); // automatic colour
    stream.U16(bold ? 700 : 400);
    stream.U16(0);
    stream.U8(0);
    stream.U8(0);
    stream.U8(204); // Cyrillic character set
    stream.U8(0);
    stream.ShortString(QStringLiteral("Arial"));
    stream.EndRecord();
}

void Xf(TBiffBuffer& stream, quint16 font, quint16 format, bool style, quint8 usedAttributes) {
    stream.BeginRecord(XF);
    stream.U16(font);
    stream.U16(format);
    // Locked; a style record has itself as parent (0xFFF), a cell format the Normal style.
    stream.U16(style ? 0xFFF5 : 0x0001);
    stream.U8(0x20); // bottom aligned
    stream.U8(0);
    stream.U8(0);
    stream.U8(usedAttributes);
    stream.U32(0);
    stream.U32(0);
    stream.U16(0x20C0); // default pattern colours
    stream.EndRecord();
}

void Window1(TBiffBuffer& stream) {
    stream.BeginRecord(WINDOW1);
    for (quint16 value : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258})
        stream.U16(value);
    stream.EndRecord();
}

void Window2(TBiffBuffer& stream, bool selected) {
    stream.BeginRecord(WINDOW2);
    // Grid lines, headers, zero values, automatic grid colour, outline symbols; the first sheet is selected.
    stream.U16(selected ? 0x06B6 : 0x00B6);
    stream.U16(0);
    stream.U16(0);
    stream.U32(0x40);
    stream.U16(0);
    stream.U16(0);
    stream.U32(0);
    stream.EndRecord();
}

// A cell record: type, length, row, column and format, then the value, written straight into the buffer.
char* Cell(TBiffBuffer& stream, quint16 type, quint16 length, quint16 row, int column, quint16 xf) {
    char* at = stream.Extend(4 + length);
    qToLittleEndian(type, at);
    qToLittleEndian(length, at + 2);
    qToLittleEndian(row, at + 4);
    qToLittleEndian(quint16(column), at + 6);
    qToLittleEndian(xf, at + 8);
    return at + 10;
}

void Label(TBiffBuffer& stream, quint16 row, int column, quint16 xf, quint32 string) {
    qToLittleEndian(string, Cell(stream, LABELSST, 10, row, column, xf));
}

void Number(TBiffBuffer& stream, quint16 row, int column, quint16 xf, double value) {
    qToLittleEndian(value, Cell(stream, NUMBER, 14, row, column, xf));
}

// The cells of a few rows read ahead of writing them: every text is hashed and its string table slot and kept
// text asked for before the first look-up, so that the look-ups wait for memory together rather than one after
// another.
class TCellBatch {
public:
    explicit TCellBatch(int size) : FCells(size_t(size)), FConverted(size_t(size)), FKeys(size_t(size)) {}

    // Returns how many of the cells were cut.
    int Read(const TRowSource& source, int firstRow, int rows, const TSharedStrings& strings) {
        int cut = 0;
        const int columns = source.ColumnCount();
        for (int row = 0, i = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column, ++i) {
                TSheetCell& cell = FCells[size_t(i)];
                cell = TSheetCell::ReadUtf8(source, firstRow + row, column);
                cut += cell.Cut;
                if (cell.Kind == TSheetCell::TKind::Text)
                    strings.FetchSlot(FKeys[size_t(i)] = KeyOf(cell, i));
            }
        for (int i = 0; i < rows * columns; ++i)
            if (FCells[size_t(i)].Kind == TSheetCell::TKind::Text)
                strings.FetchText(FKeys[size_t(i)]);
        return cut;
    }

    const TSheetCell& Cell(int i) const { return FCells[size_t(i)]; }
    const TSharedStrings::TKey& Key(int i) const { return FKeys[size_t(i)]; }

private:
    TSharedStrings::TKey KeyOf(const TSheetCell& cell, int i) {
        if (!cell.Utf8.isNull())
            return TSharedStrings::Key(cell.Utf8);
        // A text that needed cleaning or cutting: its UTF-8 made here lives until the batch is read again.
        FConverted[size_t(i)] = TSharedStrings::Utf8(cell.Text);
        return TSharedStrings::Key(FConverted[size_t(i)]);
    }

    std::vector<TSheetCell> FCells;
    std::vector<QByteArray> FConverted;
    std::vector<TSharedStrings::TKey> FKeys;
};

} // namespace

int TXlsWriter::Write() {
    TExportFile file(FPath);
    const TSheetRows rows(FSource.RowCount(), MaxSheetRows);
    TSharedStrings strings;
    FCutCells = 0;
    // The shared strings come before the sheets in the stream but are known only after the last row, so the
    // sheets wait in memory, one after another in one block sized for them up front: it never moves, and a
    // million rows' block is mapped for itself and given back whole.
    TBiffBuffer sheets;
    sheets.Reserve(SheetsBound(rows));
    QList<qsizetype> sheetStarts;
    for (int sheet = 0; sheet < rows.SheetCount(); ++sheet) {
        sheetStarts.append(sheets.Size());
        Sheet(sheets, rows, sheet, strings);
    }
    QList<qsizetype> offsetFields;
    QByteArray globals = Globals(strings, rows.SheetCount(), offsetFields);
    // Each sheet's entry in the globals names the stream offset of the sheet's BOF.
    for (int sheet = 0; sheet < sheetStarts.size(); ++sheet)
        qToLittleEndian(quint32(globals.size() + sheetStarts.at(sheet)), globals.data() + offsetFields.at(sheet));
    TCompoundFile::Write(file, globals, sheets.View());
    file.Commit();
    return rows.SheetCount();
}

qsizetype TXlsWriter::SheetsBound(const TSheetRows& rows) const {
    // A cell record takes at most 18 bytes (a number), a column's width record 16; the title row counts as a row.
    const qsizetype columns = FSource.ColumnCount();
    qsizetype bytes = 0;
    for (int sheet = 0; sheet < rows.SheetCount(); ++sheet)
        bytes += qsizetype(rows.EndRow(sheet) - rows.FirstRow(sheet) + 1) * columns * 18 + columns * 16 + 256;
    return bytes;
}

QByteArray TXlsWriter::Globals(const TSharedStrings& strings, int sheets, QList<qsizetype>& sheetOffsetFields) const {
    TBiffBuffer stream;
    // The string table is most of the globals; their block is sized once rather than doubled through copies.
    stream.Reserve(4096 + qsizetype(sheets) * 64 + strings.WriteBound());
    Bof(stream, 0x0005);
    stream.BeginRecord(CODEPAGE);
    stream.U16(1200); // UTF-16
    stream.EndRecord();
    Window1(stream);
    stream.BeginRecord(DATEMODE);
    stream.U16(0); // days counted from 1900
    stream.EndRecord();
    for (int font = 0; font < 4; ++font)
        Font(stream, false);
    Font(stream, true);
    stream.BeginRecord(FORMAT);
    stream.U16(DateFormatIndex);
    stream.String(TSheetCell::DateFormat(FSource.DateStyle()));
    stream.EndRecord();
    for (int style = 0; style < XfDefault; ++style)
        Xf(stream, 0, 0, true, 0xF4);
    Xf(stream, 0, 0, false, 0);
    Xf(stream, 0, DateFormatIndex, false, 0x04);
    Xf(stream, BoldFont, 0, false, 0x08);
    stream.BeginRecord(STYLE);
    stream.U16(0x8000); // built-in "Normal" on format 0
    stream.U8(0);
    stream.U8(0xFF);
    stream.EndRecord();
    for (int sheet = 0; sheet < sheets; ++sheet) {
        stream.BeginRecord(BOUNDSHEET);
        sheetOffsetFields.append(stream.Size());
        stream.U32(0);
        stream.U16(0); // visible worksheet
        stream.ShortString(TSheetRows::SheetName(sheet));
        stream.EndRecord();
    }
    strings.Write(stream);
    stream.Record(EOF_);
    return stream.Take();
}

void TXlsWriter::Sheet(TBiffBuffer& stream, const TSheetRows& rows, int sheet, TSharedStrings& strings) {
    const int columns = FSource.ColumnCount();
    const int dataRows = rows.EndRow(sheet) - rows.FirstRow(sheet);
    Bof(stream, 0x0010);
    WriteColumns(stream);
    stream.BeginRecord(DIMENSIONS);
    stream.U32(0);
    stream.U32(quint32(dataRows + 1));
    stream.U16(0);
    stream.U16(quint16(columns));
    stream.U16(0);
    stream.EndRecord();
    for (int column = 0; column < columns; ++column)
        Label(stream, 0, column, XfTitle, strings.Add(TSheetCell::FromText(FSource.ColumnTitle(column)).Text));
    WriteRows(stream, rows.FirstRow(sheet), rows.EndRow(sheet), 1, strings);
    Window2(stream, sheet == 0);
    stream.Record(EOF_);
}

void TXlsWriter::WriteColumns(TBiffBuffer& sheet) const {
    for (int column = 0; column < FSource.ColumnCount(); ++column) {
        sheet.BeginRecord(COLINFO);
        sheet.U16(quint16(column));
        sheet.U16(quint16(column));
        // In 1/256 of the digit width, padding included.
        const double width =
            std::clamp(TSheetCell::WidthInCharacters(FSource.ColumnWidth(column)) + 5.0 / 7, 0.0, 255.0);
        sheet.U16(quint16(std::lround(width * 256)));
        sheet.U16(XfDefault);
        sheet.U16(0);
        sheet.U16(0);
        sheet.EndRecord();
    }
}

void TXlsWriter::WriteRows(TBiffBuffer& sheet, int first, int end, quint16 firstSheetRow, TSharedStrings& strings) {
    constexpr int BatchRows = 32;
    const int columns = FSource.ColumnCount();
    TCellBatch batch(BatchRows * columns);
    for (int from = first; from < end; from += BatchRows) {
        const int batchRows = std::min(BatchRows, end - from);
        FCutCells += batch.Read(FSource, from, batchRows, strings);
        for (int row = 0, i = 0; row < batchRows; ++row) {
            const auto sheetRow = quint16(firstSheetRow + (from - first) + row);
            for (int column = 0; column < columns; ++column, ++i)
                WriteCell(sheet, batch.Cell(i), sheetRow, column, strings, batch.Key(i));
        }
    }
}

void TXlsWriter::WriteCell(TBiffBuffer& sheet, const TSheetCell& cell, quint16 sheetRow, int column,
                           TSharedStrings& strings, const TSharedStrings::TKey& key) {
    switch (cell.Kind) {
    case TSheetCell::TKind::Empty:
        break;
    case TSheetCell::TKind::Text:
        Label(sheet, sheetRow, column, XfDefault, strings.Add(key));
        break;
    case TSheetCell::TKind::Number:
        Number(sheet, sheetRow, column, XfDefault, cell.Value);
        break;
    case TSheetCell::TKind::Date:
        Number(sheet, sheetRow, column, XfDate, cell.Value);
        break;
    }
}
