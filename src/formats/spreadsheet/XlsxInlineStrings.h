#pragma once

#include "formats/spreadsheet/BoundedText.h"

#include <QString>

class QXmlStreamReader;
class TSheetCells;

// The inline strings of an xlsx sheet (<c t="inlineStr"><is>…</is></c>), which orcus passes over. Fed every
// token of the sheet part while it is checked, so the part is read once for both.
class TXlsxInlineStrings {
public:
    explicit TXlsxInlineStrings(TSheetCells& cells) : FCells(cells) {}

    void Feed(const QXmlStreamReader& xml);

private:
    void StartCell(const QXmlStreamReader& xml);
    void EndCell();

    TSheetCells& FCells;
    int FRow = -1;
    int FColumn = -1;
    bool FInline = false;
    // Depth inside <is>, and inside a phonetic run (<rPh>), whose text is not the cell's.
    int FInText = 0;
    int FInPhonetic = 0;
    bool FInT = false;
    TBoundedText FText;
};
