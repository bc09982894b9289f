#include "formats/export/TextWriter.h"

#include "formats/export/ExportFile.h"
#include "formats/report/ReportLayout.h"

#include <QStringList>
#include <algorithm>

void TTextWriter::Write() {
    const TReportLayout layout(FTemplate, FSource, FTitle);
    const QList<qsizetype> widths = ColumnWidths(layout);
    TExportFile file(FPath);
    const QString heading = layout.Heading();
    if (!heading.isEmpty())
        file.Write((heading + QStringLiteral("\n\n")).toUtf8());
    QStringList cells;
    for (int column = 0; column < layout.ColumnCount(); ++column)
        cells.append(layout.Column(column).Caption);
    file.Write(Line(cells, widths, layout).toUtf8());
    qsizetype ruleLength = Gap * (widths.size() - 1);
    for (qsizetype width : widths)
        ruleLength += width;
    file.Write((QString(ruleLength, QLatin1Char('-')) + QLatin1Char('\n')).toUtf8());
    // The texts are made again rather than kept from the widths' pass: a million rows of them would hold
    // hundreds of megabytes for the length of the export.
    for (int row = 0; row < layout.RowCount(); ++row) {
        for (int column = 0; column < layout.ColumnCount(); ++column)
            cells[column] = layout.Text(row, column);
        file.Write(Line(cells, widths, layout).toUtf8());
    }
    file.Commit();
}

QList<qsizetype> TTextWriter::ColumnWidths(const TReportLayout& layout) {
    QList<qsizetype> widths;
    for (int column = 0; column < layout.ColumnCount(); ++column)
        widths.append(layout.Column(column).Caption.size());
    for (int row = 0; row < layout.RowCount(); ++row)
        for (int column = 0; column < layout.ColumnCount(); ++column)
            widths[column] = std::max(widths[column], layout.Text(row, column).size());
    for (qsizetype& width : widths)
        width = std::min(width, MaxColumnWidth);
    return widths;
}

QString TTextWriter::Line(const QStringList& cells, const QList<qsizetype>& widths, const TReportLayout& layout) {
    QString line;
    for (int column = 0; column < cells.size(); ++column) {
        if (column > 0)
            line += QString(Gap, QLatin1Char(' '));
        const QString& cell = cells.at(column);
        const qsizetype space = std::max<qsizetype>(widths.at(column) - cell.size(), 0);
        const Qt::Alignment alignment = layout.Column(column).Alignment;
        const qsizetype before = alignment & Qt::AlignRight ? space : alignment & Qt::AlignHCenter ? space / 2 : 0;
        line += QString(before, QLatin1Char(' ')) + cell + QString(space - before, QLatin1Char(' '));
    }
    // Padding after the last column only makes lines longer.
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line + QLatin1Char('\n');
}
