#include "formats/spreadsheet/SheetCells.h"

#include "formats/spreadsheet/BoundedText.h"
#include "formats/spreadsheet/CellText.h"
#include "formats/spreadsheet/SheetErrors.h"
#include "formats/spreadsheet/SheetLimits.h"

#include <algorithm>

TSheetCells::TSheetCells(QString path) : FPath(std::move(path)), FOrigin(CellText::DefaultOrigin()) {}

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
    if (FCellCount >= SheetLimits::MaxCells)
        SheetErrors::TooLarge(FPath,
                              QStringLiteral("на первом листе больше %1 заполненных ячеек").arg(SheetLimits::MaxCells),
                              QStringLiteral("%1 ячеек").arg(SheetLimits::MaxCells));
}

void TSheetCells::Put(int row, int column, TKind kind, double number, quint32 extra) {
    CheckPlace(row, column);
    if (row == FStyleRow && column == FStyleColumn && kind == TKind::Number) {
        extra = FStyle;
        FStyleRow = -1;
    }
    if (size_t(row) >= FRows.size()) {
        FRows.resize(size_t(row) + 1);
        if (row >= FNextProgressRow) {
            FNextProgressRow = row + ProgressRows;
            if (FProgress)
                FProgress();
        }
    }
    TRow& cells = FRows[size_t(row)];
    const TCell cell{number, extra, quint16(column), kind};
    // Cells come left to right; formulas of some readers come at the end and are put in their place.
    if (cells.empty() || cells.back().Column < column) {
        CheckCount();
        // Rows of a table are alike: room for as many cells as the row above saves growing the row cell by cell.
        if (cells.empty() && row > 0)
            cells.reserve(FRows[size_t(row) - 1].size());
        cells.push_back(cell);
        ++FCellCount;
        return;
    }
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
    Put(row, column, TKind::Number, value, 0);
}

void TSheetCells::SetDate(int row, int column, double serial) {
    Put(row, column, TKind::Date, serial, 0);
}

void TSheetCells::SetTime(int row, int column, double dayFraction) {
    Put(row, column, TKind::Time, dayFraction, 0);
}

void TSheetCells::SetBool(int row, int column, bool value) {
    Put(row, column, TKind::Bool, value ? 1 : 0, 0);
}

void TSheetCells::SetText(int row, int column, std::string_view utf8) {
    if (utf8.empty()) {
        Erase(row, column);
        return;
    }
    CheckPlace(row, column);
    SetSharedText(row, column, AddSharedText(utf8));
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
    SetSharedText(row, column, AddOverlongText(bytes));
}

quint32 TSheetCells::AddOverlongText(qint64 bytes) {
    // A part is at most MaxPartBytes, so the length fits.
    FTexts.push_back({NotKept, quint32(qMin<qint64>(bytes, 0xFFFFFFFF))});
    return quint32(FTexts.size() - 1);
}

quint32 TSheetCells::AddSharedText(std::string_view utf8) {
    if (qint64(utf8.size()) > SheetLimits::MaxCellBytes)
        return AddOverlongText(qint64(utf8.size()));
    if (qint64(FTextData.size() + utf8.size()) > SheetLimits::MaxTextBytes)
        SheetErrors::TooLarge(FPath,
                              QStringLiteral("тексты листа занимают больше %1 МБ").arg(SheetLimits::MaxTextBytes >> 20),
                              QStringLiteral("%1 МБ текста").arg(SheetLimits::MaxTextBytes >> 20));
    FTexts.push_back({FTextData.size(), quint32(utf8.size())});
    FTextData.append(utf8);
    return quint32(FTexts.size() - 1);
}

void TSheetCells::SetSharedText(int row, int column, quint32 index) {
    if (index >= FTexts.size())
        SheetErrors::Damaged(FPath, QStringLiteral("ссылка на несуществующий текст"));
    if (FTexts[index].Size == 0) {
        Erase(row, column);
        return;
    }
    Put(row, column, TKind::Text, 0, index);
}

void TSheetCells::Clear() {
    FRows.clear();
    FTextData.clear();
    FTexts.clear();
    FCellCount = 0;
    FNextProgressRow = ProgressRows;
    FStyleRow = -1;
    FStyleColumn = -1;
}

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

void TSheetCells::FillDown(int row, int column, int count) {
    const TCell* source = Find(row, column);
    if (!source || count <= 0)
        return;
    CheckPlace(qint64(row) + count, column);
    const TCell copy = *source;
    for (int next = row + 1; next <= row + count; ++next)
        Put(next, column, copy.Kind, copy.Number, copy.Extra);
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

QByteArray TSheetCells::Utf8(int row, int column) const {
    const TCell* cell = Find(row, column);
    if (!cell)
        return QByteArray();
    if (cell->Kind == TKind::Text) {
        const TSpan& text = FTexts[cell->Extra];
        if (text.Start == NotKept)
            return QByteArray();
        return QByteArray::fromRawData(FTextData.data() + text.Start, qsizetype(text.Size));
    }
    return Text(row, column).toUtf8();
}

qint64 TSheetCells::Bytes(int row, int column) const {
    const TCell* cell = Find(row, column);
    if (cell && cell->Kind == TKind::Text)
        return FTexts[cell->Extra].Size;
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
        return CellText::Date(cell->Number);
    case TKind::Time:
        return CellText::Time(cell->Number);
    case TKind::Bool:
        return CellText::Bool(cell->Number != 0);
    case TKind::Text: {
        const TSpan& text = FTexts[cell->Extra];
        if (text.Start == NotKept)
            return QString();
        return QString::fromUtf8(FTextData.data() + text.Start, qsizetype(text.Size));
    }
    }
    return QString();
}
