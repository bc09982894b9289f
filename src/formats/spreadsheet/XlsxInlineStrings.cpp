/*
 * Picks inline-string cells out of an xlsx sheet's XML token stream. Feed tracks the current row
 * and column, either from r attributes or by counting on from the last cell. It gathers <t> text
 * inside <is> but outside <rPh>, and on each </c> writes a nonempty inline text into the cells and
 * resets the per-cell state.
 */
#include "formats/spreadsheet/XlsxInlineStrings.h"

#include "formats/spreadsheet/SheetCells.h"

#include <QXmlStreamReader>

namespace {

// "BC12" -> column 54, row 11 (both from 0); false when the reference is not a cell's.
bool ParseReference(QStringView reference, int& row, int& column) {
    // Letters count in base 26 without a zero digit: B is 2 and C is 3, so BC is 2*26+3 = 55 and
    // column index 54. The 2^30 cap stops the sum before it can overflow.
    qint64 letters = 0;
    qsizetype at = 0;
    for (; at < reference.size() && reference[at].isUpper() && reference[at].unicode() < 128; ++at) {
        letters = letters * 26 + (reference[at].unicode() - 'A' + 1);
        if (letters > (qint64(1) << 30))
            return false;
    }
    bool ok = false;
    const qint64 number = reference.mid(at).toLongLong(&ok);
    // Refused: no letters, no number after them, row 0, or a row past 2^30.
    if (at == 0 || !ok || number < 1 || number > (qint64(1) << 30))
        return false;
    row = int(number - 1);
    column = int(letters - 1);
    return true;
}

} // namespace

void TXlsxInlineStrings::Feed(const QXmlStreamReader& xml) {
    if (xml.isStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("row")) {
            bool ok = false;
            const int row = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            // Without a usable r the row is the previous one plus one; FColumn -1 makes the first
            // cell without a reference column 0.
            FRow = ok && row > 0 ? row - 1 : FRow + 1;
            FColumn = -1;
        } else if (name == QLatin1String("c")) {
            StartCell(xml);
        } else if (FInline && name == QLatin1String("is")) {
            ++FInText;
        } else if (FInText && name == QLatin1String("rPh")) {
            ++FInPhonetic;
        } else if (FInText && !FInPhonetic && name == QLatin1String("t")) {
            FInT = true;
        }
    } else if (xml.isEndElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("c"))
            EndCell();
        else if (FInText && name == QLatin1String("is"))
            --FInText;
        else if (FInPhonetic && name == QLatin1String("rPh"))
            --FInPhonetic;
        else if (name == QLatin1String("t"))
            FInT = false;
    } else if (FInT && xml.isCharacters()) {
        FText.Append(xml.text());
    }
}

void TXlsxInlineStrings::StartCell(const QXmlStreamReader& xml) {
    const QXmlStreamAttributes attributes = xml.attributes();
    int row = FRow;
    int column = FColumn + 1;
    if (attributes.hasAttribute(QLatin1String("r")))
        ParseReference(attributes.value(QLatin1String("r")), row, column);
    FRow = row;
    FColumn = column;
    FInline = attributes.value(QLatin1String("t")) == QLatin1String("inlineStr");
    FText.Clear();
}

void TXlsxInlineStrings::EndCell() {
    // An inline cell with empty text writes nothing.
    if (FInline && !FText.IsEmpty())
        FCells.SetText(FRow, FColumn, FText);
    FInline = false;
    FInText = 0;
    FInPhonetic = 0;
    FInT = false;
    FText.Clear();
}
