#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TExportFile;
class TReportLayout;
class TReportTemplate;
class TRowSource;

// Writes the rows as plain UTF-8 text through a report template: the heading, the column captions, a rule and
// one line a row, every column padded to its widest value so the columns line up in a fixed-width font. No column
// is padded wider than MaxColumnWidth: a longer value is written whole and moves the rest of its own line only.
class TTextWriter {
public:
    TTextWriter(const TRowSource& source, const TReportTemplate& report, const QString& title, const QString& path)
        : FSource(source), FTemplate(report), FTitle(title), FPath(path) {}
    // Throws EReportError (the template does not fit the rows; nothing is written) or EExportError (the file
    // could not be written; an existing file stays as it was).
    void Write();
    // How many cells the widths' pass keeps for the lines; the rest are read from the rows again.
    void SetKeptCells(size_t cells) { FKeptCells = cells; }

    // Between two columns.
    static constexpr int Gap = 2;
    // Characters; one very long title must not pad every other line of the file to its length.
    static constexpr qsizetype MaxColumnWidth = 250;
    // A million rows of eight columns (128 MiB): a wider table of as many rows is read twice past them rather
    // than held whole.
    static constexpr size_t MaxKeptCells = size_t(8) << 20;

private:
    // A cell's UTF-8 and its width in characters as QString counts them.
    struct TCell {
        QByteArrayView Bytes;
        qsizetype Units = 0;
        // The bytes when they had to be made.
        QByteArray Own;

        void Set(const QString& text);
    };
    // Kept for every cell in place of its width: only the layout's text gives the cell.
    static constexpr uchar TextOnly = 255;
    static_assert(MaxColumnWidth < TextOnly);
    // What the widths pass learnt of a cell: where the rows hold its bytes (they last as long as the rows) and
    // its width, so that the lines need not ask the rows again.
    struct TKept {
        const char* Data;
        quint32 Size;
        uchar Units;
    };

    // The cell's bytes and width (past MaxColumnWidth, one more), or TextOnly; its width in characters in width.
    static TKept Measure(const TReportLayout& layout, int row, int column, qsizetype& width);
    // Each column's width; the first keptCells cells, row by row, measured into kept.
    static QList<qsizetype> ColumnWidths(const TReportLayout& layout, TKept* kept, size_t keptCells);
    static void WriteLine(TExportFile& file, const std::vector<TCell>& cells, const QList<qsizetype>& widths,
                          const TReportLayout& layout);

    const TRowSource& FSource;
    const TReportTemplate& FTemplate;
    QString FTitle;
    QString FPath;
    size_t FKeptCells = MaxKeptCells;
};
