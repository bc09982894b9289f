#pragma once

#include <QString>

class TExportFile;
class TReportLayout;
class TReportTemplate;
class TRowSource;

// Writes the rows as a web page through a report template: HTML5 in UTF-8, the template's heading and a table
// with a title row and the template's columns, every value escaped.
class THtmlWriter {
public:
    THtmlWriter(const TRowSource& source, const TReportTemplate& report, const QString& title, const QString& path)
        : FSource(source), FTemplate(report), FTitle(title), FPath(path) {}
    // Throws EReportError (the template does not fit the rows; nothing is written) or EExportError (the file
    // could not be written; an existing file stays as it was).
    void Write();

private:
    void WriteHead(TExportFile& file, const TReportLayout& layout) const;
    void WriteRows(TExportFile& file, const TReportLayout& layout) const;

    const TRowSource& FSource;
    const TReportTemplate& FTemplate;
    QString FTitle;
    QString FPath;
};
