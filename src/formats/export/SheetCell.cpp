#include "formats/export/SheetCell.h"

#include "storage/TomeDate.h"
#include "storage/TomeError.h"

namespace {

TSheetCell TextCell(const QString& text) {
    TSheetCell cell;
    if (!text.isEmpty()) {
        cell.Kind = TSheetCell::TKind::Text;
        cell.Text = text;
    }
    return cell;
}

} // namespace

TSheetCell TSheetCell::Read(const TRowSource& source, int row, int column) {
    if (source.IsNull(row, column))
        return {};
    const TRowSource::TColumnKind kind = source.ColumnKind(column);
    if (kind == TRowSource::TColumnKind::Text)
        return TextCell(source.DisplayText(row, column));
    const std::optional<double> value = source.NumericValue(row, column);
    if (!value)
        return TextCell(source.DisplayText(row, column));
    TSheetCell cell;
    if (kind == TRowSource::TColumnKind::Number) {
        cell.Kind = TKind::Number;
        cell.Value = *value;
        return cell;
    }
    try {
        // The date-time of the day's midnight is the spreadsheet's own day number.
        cell.Value = TTomeDate::JulianToDate(*value);
        cell.Kind = TKind::Date;
    } catch (const EConvertError&) {
        // No calendar shows this day; the cell keeps the grid's text rather than a wrong date.
        return TextCell(source.DisplayText(row, column));
    }
    return cell;
}

QString TSheetCell::DateFormat(int dateStyle) {
    return dateStyle == TTomeDate::StyleMonth ? QStringLiteral("mmmm yyyy") : QStringLiteral("dd.mm.yyyy");
}

double TSheetCell::WidthInCharacters(int pixels) {
    // Spreadsheets add 5 pixels of padding to a width counted in digit widths.
    return pixels <= 12 ? pixels / 12.0 : (pixels - 5) / 7.0;
}
