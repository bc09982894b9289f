/*
 * Passes a valid workbook date origin to the cells; an invalid date leaves the cells' origin as it
 * was.
 */
#include "formats/spreadsheet/OrcusSettings.h"

#include "formats/spreadsheet/SheetCells.h"

#include <QDate>

void TOrcusSettings::set_origin_date(int year, int month, int day) {
    const QDate origin(year, month, day);
    if (origin.isValid())
        FCells.SetDateOrigin(origin);
}
