#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

class TExportFile;
class TReportLayout;
class TTextCells;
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

    // Between two columns.
    static constexpr int Gap = 2;
    // Characters; one very long title must not pad every other line of the file to its length.
    static constexpr qsizetype MaxColumnWidth = 250;

private:
    // A cell's UTF-8 and its width in characters as QString counts them.
    struct TCell {
        QByteArrayView Bytes;
        qsizetype Units = 0;
        // The bytes when they had to be made.
        QByteArray Own;

        void Set(const QString& text);
    };
    // A cell's width is kept up to MaxColumnWidth and one more: past the bound every width pads the same.
    static_assert(MaxColumnWidth < 255);

    // Each column's width, every cell kept row by row with its width.
    static QList<qsizetype> ColumnWidths(const TReportLayout& layout, TTextCells& cells);
    static void WriteLine(TExportFile& file, const std::vector<TCell>& cells, const QList<qsizetype>& widths,
                          const TReportLayout& layout);

    const TRowSource& FSource;
    const TReportTemplate& FTemplate;
    QString FTitle;
    QString FPath;
};
