/*
 * Parses A1-style references for orcus into zero-based positions on sheet 0, and throws
 * orcus::invalid_arg_error for anything else.
 */
#include "formats/spreadsheet/OrcusReferences.h"

#include "formats/spreadsheet/SheetLimits.h"

#include <orcus/exception.hpp>
#include <string>

using namespace orcus::spreadsheet;

namespace {

[[noreturn]] void Refuse(std::string_view address) {
    throw orcus::invalid_arg_error("not a cell address: " + std::string(address.substr(0, 64)));
}

} // namespace

src_address_t TOrcusReferences::resolve_address(std::string_view address) {
    // Everything up to the last "!" is a sheet name and is dropped: "Лист1!C3" becomes "C3".
    const size_t bang = address.rfind('!');
    if (bang != std::string_view::npos)
        address.remove_prefix(bang + 1);
    size_t at = 0;
    auto skipDollar = [&] {
        if (at < address.size() && address[at] == '$')
            ++at;
    };
    skipDollar();
    // Counts stop growing past the sheet's size, so a long run of letters or digits cannot overflow.
    long long column = 0;
    const size_t letters = at;
    // Only uppercase letters count, so "b7" is refused. "$B$7" gives column 2 and row 7, so {0, 6,
    // 1}.
    for (; at < address.size() && address[at] >= 'A' && address[at] <= 'Z'; ++at)
        column = std::min<long long>(column * 26 + (address[at] - 'A' + 1), SheetLimits::MaxColumns + 1LL);
    if (at == letters)
        Refuse(address);
    skipDollar();
    long long row = 0;
    const size_t digits = at;
    for (; at < address.size() && address[at] >= '0' && address[at] <= '9'; ++at)
        row = std::min<long long>(row * 10 + (address[at] - '0'), SheetLimits::MaxRows + 1LL);
    // No digits, extra characters after them, or row 0 are all refused.
    if (at == digits || at != address.size() || row == 0)
        Refuse(address);
    return {0, row_t(row - 1), col_t(column - 1)};
}

// A single cell becomes a range of one cell; otherwise each side of the first colon is resolved by
// itself.
src_range_t TOrcusReferences::resolve_range(std::string_view range) {
    const size_t colon = range.find(':');
    if (colon == std::string_view::npos) {
        const src_address_t cell = resolve_address(range);
        return {cell, cell};
    }
    return {resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1))};
}
