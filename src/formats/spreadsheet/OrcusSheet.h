/*
 * Declares the receiver that orcus calls while it reads a worksheet: setters for values by row and
 * column, a format setter, fill-down and a size query, each overriding orcus's import_sheet
 * interface. The object keeps a raw TSheetCells pointer it never deletes. It owns one formula
 * receiver and one array-formula receiver as members, so those live exactly as long as the sheet
 * receiver does.
 */
#pragma once

#include "formats/spreadsheet/OrcusArrayFormula.h"
#include "formats/spreadsheet/OrcusFormula.h"

#include <orcus/spreadsheet/import_interface.hpp>

class TSheetCells;

// A sheet as orcus hands it over. The first sheet writes its cells into TSheetCells; the others pass through
// without keeping anything (cells is null for them).
class TOrcusSheet : public orcus::spreadsheet::iface::import_sheet {
public:
    explicit TOrcusSheet(TSheetCells* cells);

    orcus::spreadsheet::iface::import_formula* get_formula() override;
    orcus::spreadsheet::iface::import_array_formula* get_array_formula() override;
    void set_auto(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, std::string_view s) override;
    void set_string(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col,
                    orcus::spreadsheet::string_id_t index) override;
    void set_value(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, double value) override;
    void set_bool(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, bool value) override;
    void set_date_time(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, int year, int month, int day,
                       int hour, int minute, double second) override;
    void set_format(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, size_t xf) override;
    // The range form of set_format has no parameter names and does nothing, so a format given to a
    // block of cells is dropped; only the single-cell overload is handled.
    void set_format(orcus::spreadsheet::row_t, orcus::spreadsheet::col_t, orcus::spreadsheet::row_t,
                    orcus::spreadsheet::col_t, size_t) override {}
    void fill_down_cells(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col,
                         orcus::spreadsheet::row_t count) override;
    orcus::spreadsheet::range_size_t get_sheet_size() const override;

private:
    TSheetCells* FCells;
    TOrcusFormula FFormula;
    TOrcusArrayFormula FArrayFormula;
};
