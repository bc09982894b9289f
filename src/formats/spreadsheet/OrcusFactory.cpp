/*
 * Lets orcus build an xlsx workbook in which only the first appended sheet gets the cells; later
 * sheets get null and discard what they receive. Sheets are looked up again by name or by index in
 * append order. After parsing, StyleKinds joins the cell formats held in FStyles to their number
 * formats.
 */
#include "formats/spreadsheet/OrcusFactory.h"

#include <QString>
#include <map>

using namespace orcus::spreadsheet;

TOrcusFactory::TOrcusFactory(TSheetCells& cells)
    : FCells(cells), FSettings(cells), FStrings(cells), FStyleImport(FStyles, FPool) {}

TOrcusFactory::~TOrcusFactory() = default;

iface::import_sheet* TOrcusFactory::append_sheet(sheet_t, std::string_view name) {
    // Only the first sheet appended gets the cells; the sheet number orcus passes is not used.
    FSheets.push_back(std::make_unique<TOrcusSheet>(FSheets.empty() ? &FCells : nullptr));
    FNames.emplace_back(name);
    return FSheets.back().get();
}

iface::import_sheet* TOrcusFactory::get_sheet(std::string_view name) {
    // A linear search; with duplicate names the first sheet wins.
    for (size_t i = 0; i < FNames.size(); ++i)
        if (FNames[i] == name)
            return FSheets[i].get();
    return nullptr;
}

iface::import_sheet* TOrcusFactory::get_sheet(sheet_t index) {
    // A negative or out-of-range index gives null.
    return index >= 0 && size_t(index) < FSheets.size() ? FSheets[size_t(index)].get() : nullptr;
}

std::vector<NumberFormat::TKind> TOrcusFactory::StyleKinds() const {
    // A cell format names its number format by identifier; the written codes are listed by position.
    std::map<size_t, NumberFormat::TKind> codes;
    // Keyed by identifier; a later code with the same identifier replaces an earlier one.
    for (size_t i = 0; i < FStyles.get_number_format_count(); ++i)
        if (const number_format_t* format = FStyles.get_number_format(i)) {
            const std::string_view code = format->format_string;
            codes[format->identifier] = NumberFormat::CodeKind(QString::fromUtf8(code.data(), qsizetype(code.size())));
        }
    std::vector<NumberFormat::TKind> kinds;
    for (size_t xf = 0; xf < FStyles.get_cell_formats_count(); ++xf) {
        const cell_format_t* format = FStyles.get_cell_format(xf);
        // A missing cell format counts as id 0. Id 14 with no written code gives Date through
        // BuiltinKind; id 164 with "dd.mm.yyyy" gives Date through its code.
        const size_t id = format ? format->number_format : 0;
        const auto code = codes.find(id);
        kinds.push_back(code != codes.end() ? code->second : NumberFormat::BuiltinKind(int(id)));
    }
    return kinds;
}
