#pragma once

#include "formats/report/ReportColumn.h"

#include <QList>
#include <QString>
#include <array>

class TRowSource;

// A report template: page header and footer texts, the columns shown and the page settings, read from a
// template file (the format is described in Data/Reports/README.md). Texts may hold the variables %Title%,
// %Page% and %Pages%.
class TReportTemplate {
public:
    enum TPart { Left, Center, Right };
    using TParts = std::array<QString, 3>;

    // Throws EReportError naming the file when it is missing, damaged, not an ordinary file or bigger than
    // MaxFileSize.
    static TReportTemplate Load(const QString& path);
    // The shipped templates are a few hundred bytes; a file a thousand times that is no template.
    static constexpr qint64 MaxFileSize = 1024 * 1024;
    // For a window without a template: every column of the rows with its grid title and width, the title on
    // top and the page number below.
    static TReportTemplate Default(const TRowSource& source);

    // Empty for the default layout.
    const QString& FileName() const { return FFileName; }
    bool Landscape() const { return FLandscape; }
    int FontSize() const { return FFontSize; }
    const TParts& Header() const { return FHeader; }
    const TParts& Footer() const { return FFooter; }
    const QList<TReportColumn>& Columns() const { return FColumns; }
    void AddColumn(const TReportColumn& column) { FColumns.append(column); }

private:
    friend class TReportTemplateReader;

    QString FFileName;
    bool FLandscape = false;
    int FFontSize = 9;
    TParts FHeader;
    TParts FFooter;
    QList<TReportColumn> FColumns;
};
