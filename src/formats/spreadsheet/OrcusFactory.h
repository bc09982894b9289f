#pragma once

#include "formats/spreadsheet/NumberFormat.h"
#include "formats/spreadsheet/OrcusReferences.h"
#include "formats/spreadsheet/OrcusSettings.h"
#include "formats/spreadsheet/OrcusSheet.h"
#include "formats/spreadsheet/OrcusStrings.h"

#include <memory>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <orcus/string_pool.hpp>
#include <string>
#include <vector>

// What orcus builds an xlsx workbook into: the first sheet's cells go straight into TSheetCells, the cell formats
// into orcus's own style store (read afterwards for dates), and nothing else is kept. orcus's spreadsheet model
// would hold every sheet with its formulas and loses the values that formulas gave as text.
class TOrcusFactory : public orcus::spreadsheet::iface::import_factory {
public:
    explicit TOrcusFactory(TSheetCells& cells);
    ~TOrcusFactory() override;

    orcus::spreadsheet::iface::import_global_settings* get_global_settings() override { return &FSettings; }
    orcus::spreadsheet::iface::import_shared_strings* get_shared_strings() override { return &FStrings; }
    orcus::spreadsheet::iface::import_styles* get_styles() override { return &FStyleImport; }
    orcus::spreadsheet::iface::import_reference_resolver*
    get_reference_resolver(orcus::spreadsheet::formula_ref_context_t) override {
        return &FReferences;
    }
    orcus::spreadsheet::iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t index,
                                                          std::string_view name) override;
    orcus::spreadsheet::iface::import_sheet* get_sheet(std::string_view name) override;
    orcus::spreadsheet::iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t index) override;
    void finalize() override {}

    int SheetCount() const { return int(FSheets.size()); }
    // What each cell format makes of a number, by cell format number.
    std::vector<NumberFormat::TKind> StyleKinds() const;

private:
    TSheetCells& FCells;
    TOrcusSettings FSettings;
    TOrcusStrings FStrings;
    TOrcusReferences FReferences;
    orcus::string_pool FPool;
    orcus::spreadsheet::styles FStyles;
    orcus::spreadsheet::import_styles FStyleImport;
    std::vector<std::unique_ptr<TOrcusSheet>> FSheets;
    std::vector<std::string> FNames;
};
