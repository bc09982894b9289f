/*
 * Receives the cells of one xlsx sheet from orcus and writes them to TSheetCells, which only the
 * first sheet has; later sheets ignore everything and give no formula handlers. Dates become day
 * serials and styles become cell format numbers.
 */
#include "formats/spreadsheet/OrcusSheet.h"

#include "formats/spreadsheet/CellText.h"
#include "formats/spreadsheet/SheetCells.h"
#include "formats/spreadsheet/SheetLimits.h"

#include <QDate>

using namespace orcus::spreadsheet;

TOrcusSheet::TOrcusSheet(TSheetCells* cells) : FCells(cells), FFormula(cells), FArrayFormula(cells) {}

iface::import_formula* TOrcusSheet::get_formula() {
    return FCells ? &FFormula : nullptr;
}

iface::import_array_formula* TOrcusSheet::get_array_formula() {
    return FCells ? &FArrayFormula : nullptr;
}

void TOrcusSheet::set_auto(row_t row, col_t col, std::string_view s) {
    if (FCells)
        FCells->SetText(row, col, s);
}

void TOrcusSheet::set_string(row_t row, col_t col, string_id_t index) {
    if (FCells)
        FCells->SetSharedText(row, col, index);
}

void TOrcusSheet::set_value(row_t row, col_t col, double value) {
    if (FCells)
        FCells->SetNumber(row, col, value);
}

void TOrcusSheet::set_bool(row_t row, col_t col, bool value) {
    if (FCells)
        FCells->SetBool(row, col, value);
}

void TOrcusSheet::set_date_time(row_t row, col_t col, int year, int month, int day, int hour, int minute,
                                double second) {
    if (!FCells)
        return;
    // 10:30:00 gives 37800 / 86400 = 0.4375, added to the day count from
    // CellText::DefaultOrigin().
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    FCells->SetDate(row, col, double(CellText::DefaultOrigin().daysTo(QDate(year, month, day))) + time);
}

void TOrcusSheet::set_format(row_t row, col_t col, size_t xf) {
    if (FCells)
        FCells->SetStyle(row, col, quint32(xf));
}

void TOrcusSheet::fill_down_cells(row_t row, col_t col, row_t count) {
    if (FCells)
        FCells->FillDown(row, col, count);
}

range_size_t TOrcusSheet::get_sheet_size() const {
    // Reports the import's limits as the sheet size, so orcus sees positions up to MaxRows and
    // MaxColumns.
    return {SheetLimits::MaxRows, SheetLimits::MaxColumns};
}
