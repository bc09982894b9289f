#pragma once

#include <orcus/spreadsheet/import_interface.hpp>

class TSheetCells;

// Workbook-wide settings of an xlsx file; only the day that serial dates count from matters to the import.
class TOrcusSettings : public orcus::spreadsheet::iface::import_global_settings {
public:
    explicit TOrcusSettings(TSheetCells& cells) : FCells(cells) {}

    void set_origin_date(int year, int month, int day) override;
    void set_default_formula_grammar(orcus::spreadsheet::formula_grammar_t grammar) override { FGrammar = grammar; }
    orcus::spreadsheet::formula_grammar_t get_default_formula_grammar() const override { return FGrammar; }
    void set_character_set(orcus::character_set_t) override {}

private:
    TSheetCells& FCells;
    orcus::spreadsheet::formula_grammar_t FGrammar = orcus::spreadsheet::formula_grammar_t::xlsx;
};
