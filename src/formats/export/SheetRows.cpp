#include "formats/export/SheetRows.h"

#include <algorithm>

TSheetRows::TSheetRows(int rowCount, int maxRowsPerSheet)
    : FRowCount(rowCount), FDataRowsPerSheet(maxRowsPerSheet - 1),
      // An empty grid still gives one sheet with its title row.
      FSheetCount(std::max(1, (rowCount + FDataRowsPerSheet - 1) / FDataRowsPerSheet)) {}

int TSheetRows::EndRow(int sheet) const {
    return std::min(FRowCount, FirstRow(sheet) + FDataRowsPerSheet);
}

QString TSheetRows::SheetName(int sheet) {
    return QStringLiteral("Лист%1").arg(sheet + 1);
}
