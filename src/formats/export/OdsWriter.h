#pragma once

#include <QString>

class TOdsContent;
class TRowSource;

// Writes the rows to an OpenDocument spreadsheet: a zip package whose first entry is the uncompressed
// "mimetype", then the manifest, styles and content. Same cells as the other spreadsheet writers.
class TOdsWriter {
public:
    TOdsWriter(const TRowSource& source, const QString& path) : FSource(source), FPath(path) {}
    // Returns the number of sheets written; throws EExportError and leaves an existing file as it was.
    int Write();
    // Texts of the last Write longer than a cell holds, cut to TSheetCell::MaxChars with its mark.
    int CutCells() const { return FCutCells; }

    static constexpr int MaxSheetRows = 1048576;

private:
    void WritePackage(const QString& zipPath, TOdsContent& content) const;

    const TRowSource& FSource;
    QString FPath;
    int FCutCells = 0;
};
