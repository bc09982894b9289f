#pragma once

#include <orcus/spreadsheet/import_interface.hpp>

// Turns the A1-style cell addresses and ranges of an xlsx file ("B7", "$A$1:F10", "Лист1!C3") into positions,
// as orcus's xlsx reader asks. Only positions on the sheet matter to the import, so a sheet name is skipped.
class TOrcusReferences : public orcus::spreadsheet::iface::import_reference_resolver {
public:
    orcus::spreadsheet::src_address_t resolve_address(std::string_view address) override;
    orcus::spreadsheet::src_range_t resolve_range(std::string_view range) override;
};
