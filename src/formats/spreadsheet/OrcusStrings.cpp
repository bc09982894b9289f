#include "formats/spreadsheet/OrcusStrings.h"

#include "formats/spreadsheet/SheetCells.h"

size_t TOrcusStrings::append(std::string_view s) {
    return FCells.AddSharedText(s);
}

size_t TOrcusStrings::add(std::string_view s) {
    return FCells.AddSharedText(s);
}

size_t TOrcusStrings::commit_segments() {
    const size_t index = FCells.AddSharedText(FSegments);
    FSegments.clear();
    return index;
}
