/*
 * Feeds orcus's shared strings into TSheetCells, whose returned index becomes the string's number.
 * Rich-text segments are joined until commit_segments stores them and resets for the next string.
 */
#include "formats/spreadsheet/OrcusStrings.h"

#include "formats/spreadsheet/SheetCells.h"
#include "formats/spreadsheet/SheetLimits.h"

size_t TOrcusStrings::append(std::string_view s) {
    return FCells.AddSharedText(s);
}

size_t TOrcusStrings::add(std::string_view s) {
    return FCells.AddSharedText(s);
}

void TOrcusStrings::append_segment(std::string_view s) {
    FSegmentBytes += qint64(s.size());
    // Past the bound the joined text is dropped but counting goes on, so two 600 KB segments
    // commit as an overlong length of 1.2 MB.
    if (FSegmentBytes <= SheetLimits::MaxCellBytes)
        FSegments += s;
    else
        FSegments = std::string();
}

size_t TOrcusStrings::commit_segments() {
    const size_t index = FSegmentBytes > SheetLimits::MaxCellBytes ? FCells.AddOverlongText(FSegmentBytes)
                                                                   : FCells.AddSharedText(FSegments);
    FSegments.clear();
    FSegmentBytes = 0;
    return index;
}
