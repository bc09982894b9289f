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
    QString line;
    SetLine(line, cells, widths, layout);
    file.Write(line.toUtf8());
    qsizetype ruleLength = Gap * (widths.size() - 1);
    for (qsizetype width : widths)
        ruleLength += width;
    file.Write((QString(ruleLength, QLatin1Char('-')) + QLatin1Char('\n')).toUtf8());
    // The texts are made again rather than kept from the widths' pass: a million rows of them would hold
    // hundreds of megabytes for the length of the export.
    for (int row = 0; row < layout.RowCount(); ++row) {
        for (int column = 0; column < layout.ColumnCount(); ++column)
            cells[column] = layout.Text(row, column);
        SetLine(line, cells, widths, layout);
        file.Write(line.toUtf8());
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

void TTextWriter::SetLine(QString& line, const QStringList& cells, const QList<qsizetype>& widths,
                          const TReportLayout& layout) {
    // One buffer for every line of the file: the padding goes in place rather than through temporary strings.
    line.resize(0);
    const auto pad = [&line](qsizetype count) { line.resize(line.size() + count, QLatin1Char(' ')); };
    for (int column = 0; column < cells.size(); ++column) {
        if (column > 0)
            pad(Gap);
        const QString& cell = cells.at(column);
        const qsizetype space = std::max<qsizetype>(widths.at(column) - cell.size(), 0);
        const Qt::Alignment alignment = layout.Column(column).Alignment;
        const qsizetype before = alignment & Qt::AlignRight ? space : alignment & Qt::AlignHCenter ? space / 2 : 0;
        pad(before);
        line += cell;
        pad(space - before);
    }
    // Padding after the last column only makes lines longer.
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
        --end;
    line.truncate(end);
    line += QLatin1Char('\n');
}
