#pragma once

#include <orcus/spreadsheet/import_interface.hpp>

class TSheetCells;

// An array formula of the first sheet: the values it gave each of its cells when the file was saved.
class TOrcusArrayFormula : public orcus::spreadsheet::iface::import_array_formula {
public:
    explicit TOrcusArrayFormula(TSheetCells* cells) : FCells(cells) {}

    void set_range(const orcus::spreadsheet::range_t&) override {}
    void set_formula(orcus::spreadsheet::formula_grammar_t, std::string_view) override {}
    void set_result_string(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col,
                           std::string_view value) override;
    void set_result_value(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, double value) override;
    void set_result_bool(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, bool value) override;
    void set_result_empty(orcus::spreadsheet::row_t, orcus::spreadsheet::col_t) override {}
    void commit() override {}

private:
    // Null on the sheets after the first, whose values nobody reads.
    TSheetCells* FCells;
};
