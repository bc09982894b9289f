/*
 * Collects a formula cell's saved result between set_position and commit. set_position records the
 * cell and clears the kind, a set_result call records the value, and commit writes it by kind, so
 * a cell without a result writes nothing.
 */
#include "formats/spreadsheet/OrcusFormula.h"

#include "formats/spreadsheet/SheetCells.h"

void TOrcusFormula::set_position(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col) {
    FRow = row;
    FColumn = col;
    FKind = TKind::None;
}

void TOrcusFormula::set_result_string(std::string_view value) {
    FKind = TKind::Text;
    FText = value;
}

void TOrcusFormula::set_result_value(double value) {
    FKind = TKind::Number;
    FNumber = value;
}

void TOrcusFormula::set_result_bool(bool value) {
    FKind = TKind::Bool;
    FNumber = value ? 1 : 0;
}

void TOrcusFormula::commit() {
    // Later sheets have no cells, so their results are dropped.
    if (!FCells)
        return;
    switch (FKind) {
    case TKind::Number:
        FCells->SetNumber(FRow, FColumn, FNumber);
        break;
    case TKind::Text:
        FCells->SetText(FRow, FColumn, FText);
        break;
    case TKind::Bool:
        FCells->SetBool(FRow, FColumn, FNumber != 0);
        break;
    case TKind::None:
        break;
    }
    // Cleared, so a second commit without a new result writes nothing.
    FKind = TKind::None;
}
