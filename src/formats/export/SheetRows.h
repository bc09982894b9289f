#pragma once

#include <QString>

// How the data rows spread over sheets when one sheet holds at most a given number of rows, the title row
// included: every sheet repeats the title row and carries on where the one before stopped.
class TSheetRows {
public:
    TSheetRows(int rowCount, int maxRowsPerSheet);

    int SheetCount() const { return FSheetCount; }
    int FirstRow(int sheet) const { return sheet * FDataRowsPerSheet; }
    int EndRow(int sheet) const;
    // "Лист1", "Лист2", ... as a Russian office suite names new sheets.
    static QString SheetName(int sheet);

private:
    int FRowCount;
    int FDataRowsPerSheet;
    int FSheetCount;
};
