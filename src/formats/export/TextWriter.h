#pragma once

#include <QList>
#include <QString>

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

    // Between two columns.
    static constexpr int Gap = 2;
    // Characters; one very long title must not pad every other line of the file to its length.
    static constexpr qsizetype MaxColumnWidth = 250;

private:
    static QList<qsizetype> ColumnWidths(const TReportLayout& layout);
    static void SetLine(QString& line, const QStringList& cells, const QList<qsizetype>& widths,
                        const TReportLayout& layout);

    const TRowSource& FSource;
    const TReportTemplate& FTemplate;
    QString FTitle;
    QString FPath;
};
