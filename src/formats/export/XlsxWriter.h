#pragma once

#include <QString>

class TRowSource;

// Writes the rows to an Office Open XML workbook through libxlsxwriter: a bold title row, dates as date cells in
// the rows' date style, numbers as numbers, the rest as text, columns as wide as the grid shows them.
class TXlsxWriter {
public:
    TXlsxWriter(const TRowSource& source, const QString& path) : FSource(source), FPath(path) {}
    // Constant memory writes each row as it comes, with its texts inline in the cells (the import reads them).
    // Off, libxlsxwriter holds every cell until the end, hundreds of megabytes for a large grid, and gathers the
    // texts in a shared table; that is kept for comparison only.
    void SetConstantMemory(bool on) { FConstantMemory = on; }
    // Returns the number of sheets written; throws EExportError and leaves an existing file as it was.
    int Write();
    // Texts of the last Write longer than a cell holds, cut to TSheetCell::MaxChars with its mark.
    int CutCells() const { return FCutCells; }

    // Rows of one sheet, title row included.
    static constexpr int MaxSheetRows = 1048576;

private:
    const TRowSource& FSource;
    QString FPath;
    bool FConstantMemory = true;
    int FCutCells = 0;
};
