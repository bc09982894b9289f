#pragma once

#include "storage/DayTable.h"

#include <QByteArray>
#include <QString>

class QIODevice;
class QXmlStreamWriter;
class TRowSource;
class TSheetRows;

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
    void WriteContent(const QString& path, const TSheetRows& rows);
    void WriteStyles(QXmlStreamWriter& xml) const;
    void WriteSheet(QXmlStreamWriter& xml, QIODevice& file, const TSheetRows& rows, int sheet);
    void WriteRow(QByteArray& out, int row);
    // The cell as the grid shows it, escaped.
    void AppendDisplayText(QByteArray& out, int row, int column) const;
    // The view lasts until the next call.
    QByteArrayView IsoDate(double day);
    void WritePackage(const QString& zipPath, const QString& contentPath) const;
    [[noreturn]] void FailWriting(const QString& reason) const;

    const TRowSource& FSource;
    QString FPath;
    int FCutCells = 0;
    // A date cell's value by its day, made once a day rather than once a cell.
    TDayTable<QByteArray> FIsoDates;
    // A day's value when the table is full.
    QByteArray FIsoDate;
};
