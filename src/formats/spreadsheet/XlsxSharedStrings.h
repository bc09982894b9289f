#pragma once

#include "formats/spreadsheet/BoundedText.h"

class QXmlStreamReader;
class TSheetCells;

// The shared strings part of an xlsx workbook (<sst><si>…</si></sst>), fed token by token as it streams past and
// kept in the cells' texts by their numbers. Rich text keeps its characters and drops its fonts; the phonetic
// runs (<rPh>) are not the text.
class TXlsxSharedStrings {
public:
    explicit TXlsxSharedStrings(TSheetCells& cells) : FCells(cells) {}

    void Feed(const QXmlStreamReader& xml);

private:
    TSheetCells& FCells;
    bool FInItem = false;
    int FInPhonetic = 0;
    bool FInT = false;
    TBoundedText FText;
};
