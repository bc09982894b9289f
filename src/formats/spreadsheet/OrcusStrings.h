#pragma once

#include <QtGlobal>
#include <orcus/spreadsheet/import_interface.hpp>
#include <string>

class TSheetCells;

// The shared strings of an xlsx workbook, kept in the cells' own texts by the numbers orcus hands out. Rich text
// keeps its characters and drops its fonts.
class TOrcusStrings : public orcus::spreadsheet::iface::import_shared_strings {
public:
    explicit TOrcusStrings(TSheetCells& cells) : FCells(cells) {}

    size_t append(std::string_view s) override;
    size_t add(std::string_view s) override;
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                                orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t) override {}
    void append_segment(std::string_view s) override;
    size_t commit_segments() override;

private:
    TSheetCells& FCells;
    // A rich text past the cell bound is only counted.
    std::string FSegments;
    qint64 FSegmentBytes = 0;
};
