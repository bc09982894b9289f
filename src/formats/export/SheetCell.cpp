#include "formats/export/SheetCell.h"

#include "formats/export/XmlText.h"

#include "storage/TomeDate.h"
#include "storage/TomeError.h"

TSheetCell TSheetCell::FromText(const QString& text) {
    TSheetCell cell;
    if (text.isEmpty())
        return cell;
    cell.Kind = TKind::Text;
    cell.Text = XmlText::Clean(text);
    if (cell.Text.size() > MaxChars) {
        // Half a surrogate pair is no character at all.
        const qsizetype keep = cell.Text.at(MaxChars - 2).isHighSurrogate() ? MaxChars - 2 : MaxChars - 1;
        cell.Text.truncate(keep);
        cell.Text += QChar(CutMark);
        cell.Cut = true;
    }
    return cell;
}

TSheetCell TSheetCell::Read(const TRowSource& source, int row, int column) {
    if (source.IsNull(row, column))
        return {};
    const TRowSource::TColumnKind kind = source.ColumnKind(column);
    if (kind == TRowSource::TColumnKind::Text)
        return FromText(source.DisplayText(row, column));
    const std::optional<double> value = source.NumericValue(row, column);
    if (!value)
        return FromText(source.DisplayText(row, column));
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
        return FromText(source.DisplayText(row, column));
    }
    return cell;
}

TSheetCell TSheetCell::ReadUtf8(const TRowSource& source, int row, int column) {
    if (source.ColumnKind(column) != TRowSource::TColumnKind::Text || source.IsNull(row, column))
        return Read(source, row, column);
    const std::optional<QByteArrayView> bytes = source.DisplayUtf8(row, column);
    if (!bytes)
        return Read(source, row, column);
    // As FromText: an empty text is an empty cell.
    if (bytes->isEmpty())
        return {};
    qsizetype units = 0;
    if (!XmlText::IsPlainUtf8(*bytes, units) || units > MaxChars)
        return Read(source, row, column);
    TSheetCell cell;
    cell.Kind = TKind::Text;
    cell.Utf8 = *bytes;
    return cell;
}

QString TSheetCell::DateFormat(int dateStyle) {
    return dateStyle == TTomeDate::StyleMonth ? QStringLiteral("mmmm yyyy") : QStringLiteral("dd.mm.yyyy");
}

double TSheetCell::WidthInCharacters(int pixels) {
    // Spreadsheets add 5 pixels of padding to a width counted in digit widths.
    return pixels <= 12 ? pixels / 12.0 : (pixels - 5) / 7.0;
}
