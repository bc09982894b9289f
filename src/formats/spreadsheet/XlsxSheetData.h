#pragma once

#include "formats/spreadsheet/BoundedText.h"

#include <QString>

class QXmlStreamReader;
class TSheetCells;

// The cells of an xlsx sheet part (<sheetData>), fed token by token as the part streams past, so that no part is
// ever held whole: numbers with their cell format, shared strings by number, inline strings, the texts, numbers
// and truth values that formulas gave when the file was saved. Errors (#N/A) read as empty cells.
class TXlsxSheetData {
public:
    explicit TXlsxSheetData(TSheetCells& cells) : FCells(cells) {}

    void Feed(const QXmlStreamReader& xml);

private:
    enum class TType { Number, Shared, Text, Inline, Bool, Error, Date };

    void StartRow(const QXmlStreamReader& xml);
    void StartCell(const QXmlStreamReader& xml);
    void EndCell();
    void PutNumber();

    TSheetCells& FCells;
    int FRow = -1;
    int FColumn = -1;
    bool FInCell = false;
    TType FType = TType::Number;
    quint32 FStyle = 0;
    // Inside <v>; depth inside <is>, and inside a phonetic run (<rPh>), whose text is not the cell's; inside <t>.
    bool FInValue = false;
    int FInText = 0;
    int FInPhonetic = 0;
    bool FInT = false;
    TBoundedText FValue;
    TBoundedText FText;
};
