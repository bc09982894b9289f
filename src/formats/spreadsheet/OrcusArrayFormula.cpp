/*
 * Stores the saved result of each cell of an array formula into the cells as text, number or bool.
 * Empty results and the formula itself are dropped, and with a null FCells nothing is stored.
 */
#include "formats/spreadsheet/OrcusArrayFormula.h"

#include "formats/spreadsheet/SheetCells.h"

void TOrcusArrayFormula::set_result_string(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col,
                                           std::string_view value) {
    if (FCells)
        FCells->SetText(row, col, value);
}

void TOrcusArrayFormula::set_result_value(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, double value) {
    if (FCells)
        FCells->SetNumber(row, col, value);
}

void TOrcusArrayFormula::set_result_bool(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, bool value) {
    if (FCells)
        FCells->SetBool(row, col, value);
}
