/*
 * Stores a sheet's filled cells as one column-sorted vector of 16-byte TCell per row, with texts
 * copied into 16 MiB blocks addressed by a single 64-bit offset. Setters go through CheckPlace and
 * Put, which enforce the SheetLimits bounds, keep each row sorted and apply a cell format that
 * arrived before its value. Shared texts live in FTexts and cells refer to them by index. Readers
 * go Find, then SpanOf, then Location. Release frees rows and blocks top to bottom, after which
 * those rows read as empty.
 */
#include "formats/spreadsheet/SheetCells.h"

#include "formats/spreadsheet/BoundedText.h"
#include "formats/spreadsheet/CellText.h"
#include "formats/spreadsheet/SheetErrors.h"
#include "formats/spreadsheet/SheetLimits.h"

#include <algorithm>
#include <cstring>

// TCell's union puts Number and Start in the same 8 bytes, so a text's offset takes exactly the
// room of a double.
static_assert(sizeof(double) == sizeof(quint64));

TSheetCells::TSheetCells(QString path) : FPath(std::move(path)), FOrigin(CellText::DefaultOrigin()) {}

// Column 0 is only a placeholder; Put writes the real column.
TSheetCells::TCell TSheetCells::Value(TKind kind, double number, quint32 extra) {
    TCell cell;
    cell.Number = number;
    cell.Extra = extra;
    cell.Column = 0;
    cell.Kind = kind;
    return cell;
}

void TSheetCells::CheckPlace(qint64 row, qint64 column) const {
    if (row < 0 || column < 0)
        SheetErrors::Damaged(FPath, QStringLiteral("ячейка вне листа"));
    if (row >= SheetLimits::MaxRows)
        SheetErrors::TooLarge(FPath, QStringLiteral("значение в строке %1").arg(row + 1),
                              QStringLiteral("%1 строк").arg(SheetLimits::MaxRows));
    if (column >= SheetLimits::MaxColumns)
        SheetErrors::TooLarge(FPath, QStringLiteral("значение в столбце %1").arg(column + 1),
                              QStringLiteral("%1 столбцов").arg(SheetLimits::MaxColumns));
}

void TSheetCells::CheckCount() const {
    CheckRoom(1);
}

void TSheetCells::CheckRoom(qint64 cells) const {
    if (FCellCount + cells > SheetLimits::MaxCells)
        SheetErrors::TooLarge(FPath,
                              QStringLiteral("на первом листе больше %1 заполненных ячеек").arg(SheetLimits::MaxCells),
                              QStringLiteral("%1 ячеек").arg(SheetLimits::MaxCells));
}

void TSheetCells::Put(int row, int column, TCell cell) {
    CheckPlace(row, column);
    cell.Column = quint16(column);
    // A format that came first through SetStyle is applied once, to the next number put at its
    // place. A non-number put there leaves it pending.
    if (row == FStyleRow && column == FStyleColumn && cell.Kind == TKind::Number) {
        cell.Extra = FStyle;
        FStyleRow = -1;
    }
    if (size_t(row) >= FRows.size()) {
        FRows.resize(size_t(row) + 1);
        // Progress fires only when a new row reaches the mark: row 4096 fires and moves the mark
        // to 8192, and a first jump to row 10000 moves it to 14096.
        if (row >= FNextProgressRow) {
            FNextProgressRow = row + ProgressRows;
            if (FProgress)
                FProgress();
        }
    }
    TRow& cells = FRows[size_t(row)];
    // Cells come left to right; formulas of some readers come at the end and are put in their place.
    if (cells.empty() || cells.back().Column < column) {
        // The count is checked before the push, so a refused cell leaves FCellCount unchanged.
        CheckCount();
        // Rows of a table are alike: room for as many cells as the row above saves growing the row cell by cell.
        if (cells.empty() && row > 0)
            cells.reserve(FRows[size_t(row) - 1].size());
        cells.push_back(cell);
        ++FCellCount;
        return;
    }
    // Binary search holds because every insertion keeps the row sorted by column; an existing cell
    // is overwritten without changing the count.
    auto at =
        std::lower_bound(cells.begin(), cells.end(), column, [](const TCell& c, int col) { return c.Column < col; });
    if (at != cells.end() && at->Column == column) {
        *at = cell;
        return;
    }
    CheckCount();
    cells.insert(at, cell);
    ++FCellCount;
}

// A missing row or column is ignored, and the bytes of a removed text stay in the store.
void TSheetCells::Erase(int row, int column) {
    if (row < 0 || size_t(row) >= FRows.size())
        return;
    TRow& cells = FRows[size_t(row)];
    auto at = std::find_if(cells.begin(), cells.end(), [column](const TCell& c) { return c.Column == column; });
    if (at != cells.end()) {
        cells.erase(at);
        --FCellCount;
    }
}

void TSheetCells::SetNumber(int row, int column, double value) {
    Put(row, column, Value(TKind::Number, value, 0));
}

void TSheetCells::SetNumber(int row, int column, double value, quint32 style) {
    Put(row, column, Value(TKind::Number, value, style));
}

void TSheetCells::SetDate(int row, int column, double serial) {
    Put(row, column, Value(TKind::Date, serial, 0));
}

void TSheetCells::SetTime(int row, int column, double dayFraction) {
    Put(row, column, Value(TKind::Time, dayFraction, 0));
}

void TSheetCells::SetBool(int row, int column, bool value) {
    Put(row, column, Value(TKind::Bool, value ? 1 : 0, 0));
}

void TSheetCells::SetText(int row, int column, std::string_view utf8) {
    if (utf8.empty()) {
        Erase(row, column);
        return;
    }
    // The place is checked before Store, so a cell outside the sheet takes no text room. The row
    // passed to Store lets Release free the block later.
    CheckPlace(row, column);
    if (qint64(utf8.size()) > SheetLimits::MaxCellBytes) {
        SetOverlongText(row, column, qint64(utf8.size()));
        return;
    }
    const TSpan span = Store(utf8, row);
    TCell cell = Value(TKind::Text, 0, span.Size);
    cell.Start = span.Start;
    Put(row, column, cell);
}

void TSheetCells::SetText(int row, int column, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    SetText(row, column, std::string_view(utf8.constData(), size_t(utf8.size())));
}

void TSheetCells::SetText(int row, int column, const TBoundedText& text) {
    if (!text.IsOverlong()) {
        SetText(row, column, text.Text());
        return;
    }
    SetOverlongText(row, column, text.Bytes());
}

void TSheetCells::SetOverlongText(int row, int column, qint64 bytes) {
    CheckPlace(row, column);
    // Past 4 GB the length stays at its largest: far past every bound all the same.
    TCell cell = Value(TKind::Text, 0, quint32(qMin<qint64>(bytes, 0xFFFFFFFF)));
    cell.Start = NotKept;
    Put(row, column, cell);
}

// The block index is start divided by BlockBytes and the offset is the rest: start 16 MiB + 10 is
// byte 10 of block 1. A text never crosses a block, so one pointer covers it.
const char* TSheetCells::Location(quint64 start) const {
    return FBlocks[size_t(start / BlockBytes)].get() + start % BlockBytes;
}

TSheetCells::TSpan TSheetCells::Store(std::string_view utf8, int row) {
    // An empty text returns a span of size 0, which SetSharedText treats as an empty cell.
    if (utf8.empty())
        return {0, 0};
    if (FTextBytes + qint64(utf8.size()) > SheetLimits::MaxTextBytes)
        SheetErrors::TooLarge(FPath,
                              QStringLiteral("тексты листа занимают больше %1 МБ").arg(SheetLimits::MaxTextBytes >> 20),
                              QStringLiteral("%1 МБ текста").arg(SheetLimits::MaxTextBytes >> 20));
    // FBlockUsed starts at BlockBytes, so the first Store always opens a block, and by
    // short-circuit back() is never asked of an empty vector. A released last block also forces a
    // new one. A text too long for the rest of a block leaves that rest unused.
    if (FBlockUsed + utf8.size() > BlockBytes || !FBlocks.back()) {
        // Unwritten, the rest of a block takes no memory: the system gives pages as they are first written.
        FBlocks.push_back(std::make_unique_for_overwrite<char[]>(BlockBytes));
        FBlockLastRows.push_back(-1);
        FBlockUsed = 0;
    }
    FBlockLastRows.back() = qMax(FBlockLastRows.back(), row);
    const TSpan span{quint64(FBlocks.size() - 1) * BlockBytes + FBlockUsed, quint32(utf8.size())};
    std::memcpy(FBlocks.back().get() + FBlockUsed, utf8.data(), utf8.size());
    FBlockUsed += utf8.size();
    FTextBytes += qint64(utf8.size());
    return span;
}

void TSheetCells::CheckSharedCount() const {
    // A text no cell names still takes its place; no sheet within the cell bound names more.
    if (qint64(FTexts.size()) >= SheetLimits::MaxCells)
        SheetErrors::TooLarge(FPath, QStringLiteral("в книге больше %1 общих текстов").arg(SheetLimits::MaxCells),
                              QStringLiteral("%1 текстов").arg(SheetLimits::MaxCells));
}

// An overlong shared text keeps its length as Size with Start NotKept, so SetSharedText still puts
// a cell and Bytes reports the length.
quint32 TSheetCells::AddOverlongText(qint64 bytes) {
    CheckSharedCount();
    FTexts.push_back({NotKept, quint32(qMin<qint64>(bytes, 0xFFFFFFFF))});
    return quint32(FTexts.size() - 1);
}

quint32 TSheetCells::AddSharedText(std::string_view utf8) {
    if (qint64(utf8.size()) > SheetLimits::MaxCellBytes)
        return AddOverlongText(qint64(utf8.size()));
    CheckSharedCount();
    FTexts.push_back(Store(utf8, SharedRow));
    return quint32(FTexts.size() - 1);
}

// An index past FTexts means the file names a text it never gave; a shared text of zero bytes
// leaves the cell empty.
void TSheetCells::SetSharedText(int row, int column, quint32 index) {
    if (index >= FTexts.size())
        SheetErrors::Damaged(FPath, QStringLiteral("ссылка на несуществующий текст"));
    if (FTexts[index].Size == 0) {
        Erase(row, column);
        return;
    }
    Put(row, column, Value(TKind::Shared, 0, index));
}

void TSheetCells::Clear() {
    FRows.clear();
    FBlocks.clear();
    FBlockLastRows.clear();
    // Back at BlockBytes, FBlockUsed makes the next Store open a fresh block.
    FBlockUsed = BlockBytes;
    FTextBytes = 0;
    FTexts.clear();
    FCellCount = 0;
    FNextProgressRow = ProgressRows;
    FStyleRow = -1;
    FStyleColumn = -1;
}

// When the cell is already present, the style applies only to a number; otherwise it is held for
// Put. Only one format is held: a second SetStyle for another empty cell replaces the first.
void TSheetCells::SetStyle(int row, int column, quint32 style) {
    if (TCell* cell = Find(row, column)) {
        if (cell->Kind == TKind::Number)
            cell->Extra = style;
        return;
    }
    FStyleRow = row;
    FStyleColumn = column;
    FStyle = style;
}

// The row is swapped with an empty vector to give back its capacity. A block is freed when its
// last row is this row or one above it. Shared texts carry SharedRow, so a block holding any of
// them is never freed here.
void TSheetCells::Release(int row) {
    if (row < 0 || size_t(row) >= FRows.size())
        return;
    TRow().swap(FRows[size_t(row)]);
    for (size_t block = 0; block < FBlocks.size(); ++block)
        if (FBlocks[block] && FBlockLastRows[block] <= row)
            FBlocks[block].reset();
}

const TSheetCells::TCell* TSheetCells::Find(int row, int column) const {
    if (row < 0 || size_t(row) >= FRows.size())
        return nullptr;
    const TRow& cells = FRows[size_t(row)];
    auto at =
        std::lower_bound(cells.begin(), cells.end(), column, [](const TCell& c, int col) { return c.Column < col; });
    return at != cells.end() && at->Column == column ? &*at : nullptr;
}

TSheetCells::TCell* TSheetCells::Find(int row, int column) {
    return const_cast<TCell*>(std::as_const(*this).Find(row, column));
}

int TSheetCells::LastRow() const {
    for (size_t row = FRows.size(); row > 0; --row)
        if (!FRows[row - 1].empty())
            return int(row - 1);
    return -1;
}

TSheetCells::TSpan TSheetCells::SpanOf(const TCell& cell) const {
    return cell.Kind == TKind::Shared ? FTexts[cell.Extra] : TSpan{cell.Start, cell.Extra};
}

// A style number that has no kind in FStyleKinds, including any style while the kinds are unset,
// shows as a plain number.
QString TSheetCells::NumberText(const TCell& cell) const {
    const NumberFormat::TKind kind =
        cell.Extra < FStyleKinds.size() ? FStyleKinds[cell.Extra] : NumberFormat::TKind::Number;
    switch (kind) {
    case NumberFormat::TKind::Date:
        return CellText::Date(cell.Number, FOrigin);
    case NumberFormat::TKind::Time:
        return CellText::Time(cell.Number);
    case NumberFormat::TKind::Number:
        break;
    }
    return CellText::Number(cell.Number);
}

// Text cells return a view into the store with no copy. A text known only by its length returns
// empty, and other kinds convert their display text.
QByteArray TSheetCells::Utf8(int row, int column) const {
    const TCell* cell = Find(row, column);
    if (!cell)
        return QByteArray();
    if (cell->Kind == TKind::Text || cell->Kind == TKind::Shared) {
        const TSpan text = SpanOf(*cell);
        if (text.Start == NotKept)
            return QByteArray();
        return QByteArray::fromRawData(Location(text.Start), qsizetype(text.Size));
    }
    return Text(row, column).toUtf8();
}

// For text cells Size is the stored length even when the bytes were not kept; other kinds measure
// their display text, and a missing cell gives 0.
qint64 TSheetCells::Bytes(int row, int column) const {
    const TCell* cell = Find(row, column);
    if (cell && (cell->Kind == TKind::Text || cell->Kind == TKind::Shared))
        return SpanOf(*cell).Size;
    return cell ? Text(row, column).toUtf8().size() : 0;
}

QString TSheetCells::Text(int row, int column) const {
    const TCell* cell = Find(row, column);
    if (!cell)
        return QString();
    switch (cell->Kind) {
    case TKind::Number:
        return NumberText(*cell);
    case TKind::Date:
        // Only numbers in a date format are given the workbook origin; a SetDate cell is passed
        // none.
        return CellText::Date(cell->Number);
    case TKind::Time:
        return CellText::Time(cell->Number);
    case TKind::Bool:
        return CellText::Bool(cell->Number != 0);
    case TKind::Text:
    case TKind::Shared: {
        const TSpan text = SpanOf(*cell);
        if (text.Start == NotKept)
            return QString();
        return QString::fromUtf8(Location(text.Start), qsizetype(text.Size));
    }
    }
    return QString();
}
