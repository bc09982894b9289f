#include "formats/export/TextWriter.h"

#include "formats/export/ExportFile.h"
#include "formats/report/ReportLayout.h"

#include <QStringList>
#include <algorithm>
#include <vector>

void TTextWriter::Write() {
    const TReportLayout layout(FTemplate, FSource, FTitle);
    // Each cell's text is made once: the widths need all of them before the first line goes out.
    std::vector<QString> texts(size_t(layout.RowCount()) * layout.ColumnCount());
    for (int row = 0, i = 0; row < layout.RowCount(); ++row)
        for (int column = 0; column < layout.ColumnCount(); ++column, ++i)
            texts[size_t(i)] = layout.Text(row, column);
    const QList<qsizetype> widths = ColumnWidths(layout, texts);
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
    for (int row = 0, i = 0; row < layout.RowCount(); ++row) {
        for (int column = 0; column < layout.ColumnCount(); ++column, ++i)
            cells[column] = std::move(texts[size_t(i)]);
        file.Write(Line(cells, widths, layout).toUtf8());
    }
    file.Commit();
}

QList<qsizetype> TTextWriter::ColumnWidths(const TReportLayout& layout, const std::vector<QString>& texts) {
    QList<qsizetype> widths;
    for (int column = 0; column < layout.ColumnCount(); ++column)
        widths.append(layout.Column(column).Caption.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        qsizetype& width = widths[qsizetype(i % size_t(layout.ColumnCount()))];
        width = std::max(width, texts[i].size());
    }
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
