/*
 * Turns the tokens of a sheet part into cells: <row> sets the row, <c> fixes the cell's position,
 * type and format number, the characters of <v> and of an inline string's <t> gather in FValue and
 * FText, and </c> converts what gathered by the cell's type and writes it to the cells. Where a
 * row or cell gives no usable reference, the position follows on from the one before.
 */
#include "formats/spreadsheet/XlsxSheetData.h"

#include "formats/spreadsheet/CellText.h"
#include "formats/spreadsheet/SheetCells.h"

#include <QDateTime>
#include <QXmlStreamReader>

namespace {

// "BC12" -> column 54, row 11 (both from 0); false when the reference is not a cell's.
bool ParseReference(QStringView reference, int& row, int& column) {
    // Column letters count in base 26 with no zero digit: "BC" gives 2 × 26 + 3 = 55, so column
    // 54; the bound at 2^30 keeps both results within int.
    qint64 letters = 0;
    qsizetype at = 0;
    for (; at < reference.size() && reference[at].isUpper() && reference[at].unicode() < 128; ++at) {
        letters = letters * 26 + (reference[at].unicode() - 'A' + 1);
        if (letters > (qint64(1) << 30))
            return false;
    }
    bool ok = false;
    const qint64 number = reference.mid(at).toLongLong(&ok);
    // A reference with no letters, with lowercase letters or with anything after the digits fails
    // here and leaves row and column as the caller set them.
    if (at == 0 || !ok || number < 1 || number > (qint64(1) << 30))
        return false;
    row = int(number - 1);
    column = int(letters - 1);
    return true;
}

QStringView Attribute(const QXmlStreamAttributes& attributes, QLatin1StringView name) {
    for (const QXmlStreamAttribute& attribute : attributes)
        if (attribute.name() == name)
            return attribute.value();
    return {};
}

} // namespace

void TXlsxSheetData::Feed(const QXmlStreamReader& xml) {
    if (xml.isStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1StringView("c"))
            StartCell(xml);
        else if (name == QLatin1StringView("row"))
            StartRow(xml);
        else if (FInCell && name == QLatin1StringView("v"))
            FInValue = true;
        else if (FType == TType::Inline && name == QLatin1StringView("is"))
            ++FInText;
        else if (FInText && name == QLatin1StringView("rPh"))
            ++FInPhonetic;
        else if (FInText && !FInPhonetic && name == QLatin1StringView("t"))
            FInT = true;
    } else if (xml.isEndElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1StringView("c"))
            EndCell();
        else if (name == QLatin1StringView("v"))
            FInValue = false;
        else if (FInText && name == QLatin1StringView("is"))
            --FInText;
        else if (FInPhonetic && name == QLatin1StringView("rPh"))
            --FInPhonetic;
        else if (name == QLatin1StringView("t"))
            FInT = false;
    } else if (xml.isCharacters()) {
        if (FInValue)
            FValue.Append(xml.text());
        else if (FInT)
            FText.Append(xml.text());
    }
}

void TXlsxSheetData::StartRow(const QXmlStreamReader& xml) {
    bool ok = false;
    const int row = Attribute(xml.attributes(), QLatin1StringView("r")).toInt(&ok);
    // An r from 1 becomes a row from 0; a missing or unusable r takes the row after the last, so
    // the first such row is 0.
    FRow = ok && row > 0 ? row - 1 : FRow + 1;
    // With the column at -1, the row's first cell without a reference lands in column 0.
    FColumn = -1;
}

void TXlsxSheetData::StartCell(const QXmlStreamReader& xml) {
    // Copied, so that the views Attribute returns into it stay valid through this method.
    const QXmlStreamAttributes attributes = xml.attributes();
    int row = FRow;
    int column = FColumn + 1;
    const QStringView reference = Attribute(attributes, QLatin1StringView("r"));
    if (!reference.isEmpty())
        ParseReference(reference, row, column);
    FRow = row;
    FColumn = column;
    FInCell = true;
    const QStringView type = Attribute(attributes, QLatin1StringView("t"));
    // No t attribute means a number; "e" and any unknown type fall to Error, which writes nothing.
    if (type.isEmpty() || type == QLatin1StringView("n"))
        FType = TType::Number;
    else if (type == QLatin1StringView("s"))
        FType = TType::Shared;
    else if (type == QLatin1StringView("str"))
        FType = TType::Text;
    else if (type == QLatin1StringView("inlineStr"))
        FType = TType::Inline;
    else if (type == QLatin1StringView("b"))
        FType = TType::Bool;
    else if (type == QLatin1StringView("d"))
        FType = TType::Date;
    else
        FType = TType::Error;
    // A missing or non-numeric s reads as 0.
    FStyle = Attribute(attributes, QLatin1StringView("s")).toUInt();
    FValue.Clear();
    FText.Clear();
}

void TXlsxSheetData::PutNumber() {
    bool ok = false;
    // An empty <v> or one that is not a number leaves the cell unset.
    const double value = FValue.Text().trimmed().toDouble(&ok);
    if (ok)
        FCells.SetNumber(FRow, FColumn, value, FStyle);
}

void TXlsxSheetData::EndCell() {
    if (FInCell) {
        switch (FType) {
        case TType::Number:
            PutNumber();
            break;
        case TType::Shared: {
            bool ok = false;
            const uint index = FValue.Text().trimmed().toUInt(&ok);
            if (ok)
                FCells.SetSharedText(FRow, FColumn, quint32(index));
            break;
        }
        case TType::Text:
            if (!FValue.IsEmpty())
                FCells.SetText(FRow, FColumn, FValue);
            break;
        case TType::Inline:
            if (!FText.IsEmpty())
                FCells.SetText(FRow, FColumn, FText);
            break;
        case TType::Bool:
            // A value is needed; then any value but "0" reads as true.
            if (!FValue.IsEmpty())
                FCells.SetBool(FRow, FColumn, FValue.Text().trimmed() != QLatin1StringView("0"));
            break;
        case TType::Date: {
            // Written as days from CellText::DefaultOrigin() plus the day's fraction: noon adds
            // 43,200,000 / 86,400,000 = 0.5.
            const QDateTime date = QDateTime::fromString(FValue.Text().trimmed(), Qt::ISODate);
            if (date.isValid())
                FCells.SetDate(FRow, FColumn,
                               double(CellText::DefaultOrigin().daysTo(date.date())) +
                                   date.time().msecsSinceStartOfDay() / 86400000.0);
            break;
        }
        case TType::Error:
            break;
        }
    }
    // Reset even after a stray </c>, so that an <is> or <rPh> left open in one cell never carries
    // its state into the next.
    FInCell = false;
    FInValue = false;
    FInText = 0;
    FInPhonetic = 0;
    FInT = false;
    FValue.Clear();
    FText.Clear();
}
