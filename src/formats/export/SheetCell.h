#pragma once

#include "storage/RowSource.h"

#include <QString>

// One cell of a spreadsheet as every spreadsheet writer puts it: nothing, text, a number, or a date held as the
// spreadsheet's day number (days since 30 Dec 1899) with the display style's number format.
struct TSheetCell {
    enum class TKind { Empty, Text, Number, Date };

    TKind Kind = TKind::Empty;
    double Value = 0;
    QString Text;

    static TSheetCell Read(const TRowSource& source, int row, int column);
    // The number format of date cells, in the notation the xls and xlsx formats share.
    static QString DateFormat(int dateStyle);
    // A column's width in widths of the digit "0" of the default font (7 pixels) as spreadsheets count it.
    static double WidthInCharacters(int pixels);
};
