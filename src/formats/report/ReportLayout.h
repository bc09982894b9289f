#pragma once

#include "formats/report/ReportTemplate.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

class TRowSource;

// A template bound to the rows and the title: the columns it shows found among the rows' fields, and the texts
// of cells, page headers and footers as every output (web page, text file, printed pages) shows them. A field the
// rows lack (a column the user hid) is left out of the report.
class TReportLayout {
public:
    // Throws EReportError naming the template when the rows have none of the fields it shows.
    TReportLayout(const TReportTemplate& report, const TRowSource& source, const QString& title);

    const TReportTemplate& Template() const { return FTemplate; }
    const QString& Title() const { return FTitle; }
    int ColumnCount() const { return int(FColumns.size()); }
    const TReportColumn& Column(int column) const { return FColumns.at(column); }
    int RowCount() const;
    // A cell on one line, as the grid shows it.
    QString Text(int row, int column) const;
    // The cell's bytes as the rows hold them, for a writer that checks them (TRowSource::DisplayUtf8): an empty
    // view for a NULL, nothing when only Text can give the cell.
    std::optional<QByteArrayView> Utf8(int row, int column) const;

    // Page 1 is the first; parts whose variables have no value stay empty.
    TReportTemplate::TParts Header(int page, int pages) const;
    TReportTemplate::TParts Footer(int page, int pages) const;
    // The header of an output without pages: its parts that do not count pages, joined.
    QString Heading() const;

    static QString Expand(const QString& text, const QString& title, int page, int pages);

private:
    TReportTemplate::TParts ExpandParts(const TReportTemplate::TParts& parts, int page, int pages) const;

    TReportTemplate FTemplate;
    const TRowSource& FSource;
    QString FTitle;
    QList<TReportColumn> FColumns;
    QList<int> FSourceColumns;
};
