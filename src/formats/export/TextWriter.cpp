#include "formats/export/TextWriter.h"

#include "formats/export/ExportFile.h"
#include "formats/export/XmlText.h"
#include "formats/report/ReportLayout.h"

#include <algorithm>

void TTextWriter::TCell::Read(const TReportLayout& layout, int row, int column) {
    // Most cells are the rows' own bytes; the rest (controls, broken UTF-8) take the layout's text.
    const std::optional<QByteArrayView> bytes = layout.Utf8(row, column);
    if (bytes && XmlText::IsPlainUtf8(*bytes, Units)) {
        Bytes = *bytes;
        return;
    }
    Set(layout.Text(row, column));
}

void TTextWriter::TCell::Set(const QString& text) {
    Units = text.size();
    Own = text.toUtf8();
    Bytes = Own;
}

void TTextWriter::Write() {
    const TReportLayout layout(FTemplate, FSource, FTitle);
    const QList<qsizetype> widths = ColumnWidths(layout);
    TExportFile file(FPath);
    const QString heading = layout.Heading();
    if (!heading.isEmpty())
        file.Write((heading + QStringLiteral("\n\n")).toUtf8());
    std::vector<TCell> cells(size_t(layout.ColumnCount()));
    for (int column = 0; column < layout.ColumnCount(); ++column)
        cells[size_t(column)].Set(layout.Column(column).Caption);
    QByteArray line;
    SetLine(line, cells, widths, layout);
    file.Write(line);
    qsizetype ruleLength = Gap * (widths.size() - 1);
    for (qsizetype width : widths)
        ruleLength += width;
    file.Write(QByteArray(ruleLength, '-') + '\n');
    // The texts are read again rather than kept from the widths' pass: a million rows of them would hold
    // hundreds of megabytes for the length of the export.
    for (int row = 0; row < layout.RowCount(); ++row) {
        for (int column = 0; column < layout.ColumnCount(); ++column)
            cells[size_t(column)].Read(layout, row, column);
        SetLine(line, cells, widths, layout);
        file.Write(line);
    }
    file.Commit();
}

QList<qsizetype> TTextWriter::ColumnWidths(const TReportLayout& layout) {
    QList<qsizetype> widths;
    for (int column = 0; column < layout.ColumnCount(); ++column)
        widths.append(layout.Column(column).Caption.size());
    TCell cell;
    for (int row = 0; row < layout.RowCount(); ++row)
        for (int column = 0; column < layout.ColumnCount(); ++column) {
            cell.Read(layout, row, column);
            widths[column] = std::max(widths[column], cell.Units);
        }
    for (qsizetype& width : widths)
        width = std::min(width, MaxColumnWidth);
    return widths;
}

void TTextWriter::SetLine(QByteArray& line, const std::vector<TCell>& cells, const QList<qsizetype>& widths,
                          const TReportLayout& layout) {
    // One buffer for every line of the file: the padding goes in place rather than through temporary strings.
    line.resize(0);
    const auto pad = [&line](qsizetype count) { line.resize(line.size() + count, ' '); };
    for (int column = 0; column < int(cells.size()); ++column) {
        if (column > 0)
            pad(Gap);
        const TCell& cell = cells[size_t(column)];
        const qsizetype space = std::max<qsizetype>(widths.at(column) - cell.Units, 0);
        const Qt::Alignment alignment = layout.Column(column).Alignment;
        const qsizetype before = alignment & Qt::AlignRight ? space : alignment & Qt::AlignHCenter ? space / 2 : 0;
        pad(before);
        line += cell.Bytes;
        pad(space - before);
    }
    // Padding after the last column only makes lines longer.
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == ' ')
        --end;
    line.truncate(end);
    line += '\n';
}
