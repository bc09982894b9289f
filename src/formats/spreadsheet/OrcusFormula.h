#pragma once

#include <orcus/spreadsheet/import_interface.hpp>
#include <string>

class TSheetCells;

// A formula cell of the first sheet: only the value it had when the file was saved is kept; the formula itself
// is never evaluated.
class TOrcusFormula : public orcus::spreadsheet::iface::import_formula {
public:
    explicit TOrcusFormula(TSheetCells* cells) : FCells(cells) {}

    void set_position(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col) override;
    void set_formula(orcus::spreadsheet::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override;
    void set_result_value(double value) override;
    void set_result_bool(bool value) override;
    void set_result_empty() override { FKind = TKind::None; }
    void commit() override;

private:
    enum class TKind { None, Number, Text, Bool };

    // Null on the sheets after the first, whose values nobody reads.
    TSheetCells* FCells;
    int FRow = 0;
    int FColumn = 0;
    TKind FKind = TKind::None;
    double FNumber = 0;
    std::string FText;
};
