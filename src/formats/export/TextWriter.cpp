#include "formats/export/TextWriter.h"

#include "formats/export/ExportFile.h"
#include "formats/export/XmlText.h"
#include "formats/report/ReportLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>

void TTextWriter::TCell::Set(const QString& text) {
    Units = text.size();
    Own = text.toUtf8();
    Bytes = Own;
}

void TTextWriter::Write() {
    const TReportLayout layout(FTemplate, FSource, FTitle);
    const size_t columns = size_t(layout.ColumnCount());
    const size_t keptCells = std::min(size_t(layout.RowCount()) * columns, FKeptCells);
    // Left unset until the widths' pass writes each: setting them first would be one more pass over the memory.
    const std::unique_ptr<TKept[]> kept(new TKept[keptCells]);
    const QList<qsizetype> widths = ColumnWidths(layout, kept.get(), keptCells);
    TExportFile file(FPath);
    const QString heading = layout.Heading();
    if (!heading.isEmpty())
        file.Write((heading + QStringLiteral("\n\n")).toUtf8());
    std::vector<TCell> cells(size_t(layout.ColumnCount()));
    for (int column = 0; column < layout.ColumnCount(); ++column)
        cells[size_t(column)].Set(layout.Column(column).Caption);
    WriteLine(file, cells, widths, layout);
    qsizetype ruleLength = Gap * (widths.size() - 1);
    for (qsizetype width : widths)
        ruleLength += width;
    file.Write(QByteArray(ruleLength, '-') + '\n');
    // The lines come from what the widths' pass kept rather than from the rows again: only the texts that need
    // cleaning, and the cells past those kept, are asked for twice.
    constexpr size_t AheadRows = 8;
    const size_t ahead = AheadRows * columns;
    for (size_t row = 0, cell = 0; row < size_t(layout.RowCount()); ++row) {
        for (size_t column = 0; column < columns; ++column, ++cell) {
            // The texts lie scattered over the rows' memory: asked for a few rows early, they are there in time.
            if (cell + ahead < keptCells)
                __builtin_prefetch(kept[cell + ahead].Data);
            TCell& line = cells[column];
            qsizetype width = 0;
            const TKept known = cell < keptCells ? kept[cell] : Measure(layout, int(row), int(column), width);
            if (known.Units == TextOnly) {
                line.Set(layout.Text(int(row), int(column)));
                continue;
            }
            line.Bytes = QByteArrayView(known.Data, known.Size);
            line.Units = known.Units;
        }
        WriteLine(file, cells, widths, layout);
    }
    file.Commit();
}

TTextWriter::TKept TTextWriter::Measure(const TReportLayout& layout, int row, int column, qsizetype& width) {
    // Most cells are the rows' own bytes; the rest (controls, broken UTF-8) take the layout's text.
    const std::optional<QByteArrayView> bytes = layout.Utf8(row, column);
    width = 0;
    if (bytes && bytes->size() <= std::numeric_limits<quint32>::max() && XmlText::IsPlainUtf8(*bytes, width)) {
        // No column is wider than MaxColumnWidth, so a width past it pads the same however long it is.
        return {bytes->data(), quint32(bytes->size()), uchar(std::min(width, MaxColumnWidth + 1))};
    }
    width = layout.Text(row, column).size();
    return {nullptr, 0, TextOnly};
}

QList<qsizetype> TTextWriter::ColumnWidths(const TReportLayout& layout, TKept* kept, size_t keptCells) {
    QList<qsizetype> widths;
    for (int column = 0; column < layout.ColumnCount(); ++column)
        widths.append(layout.Column(column).Caption.size());
    size_t cell = 0;
    for (int row = 0; row < layout.RowCount(); ++row)
        for (int column = 0; column < layout.ColumnCount(); ++column, ++cell) {
            qsizetype width = 0;
            const TKept measured = Measure(layout, row, column, width);
            if (cell < keptCells)
                kept[cell] = measured;
            widths[column] = std::max(widths[column], width);
        }
    for (qsizetype& width : widths)
        width = std::min(width, MaxColumnWidth);
    return widths;
}

void TTextWriter::WriteLine(TExportFile& file, const std::vector<TCell>& cells, const QList<qsizetype>& widths,
                            const TReportLayout& layout) {
    // Straight into the file's block: the padding goes in place rather than through temporary strings.
    qsizetype room = 1;
    for (int column = 0; column < int(cells.size()); ++column)
        room += Gap + widths.at(column) + cells[size_t(column)].Bytes.size();
    char* const start = file.Room(room);
    char* out = start;
    const auto pad = [&out](qsizetype count) {
        std::memset(out, ' ', size_t(count));
        out += count;
    };
    for (int column = 0; column < int(cells.size()); ++column) {
        if (column > 0)
            pad(Gap);
        const TCell& cell = cells[size_t(column)];
        const qsizetype space = std::max<qsizetype>(widths.at(column) - cell.Units, 0);
        const Qt::Alignment alignment = layout.Column(column).Alignment;
        const qsizetype before = alignment & Qt::AlignRight ? space : alignment & Qt::AlignHCenter ? space / 2 : 0;
        pad(before);
        std::memcpy(out, cell.Bytes.data(), size_t(cell.Bytes.size()));
        out += cell.Bytes.size();
        pad(space - before);
    }
    // Padding after the last column only makes lines longer.
    while (out != start && out[-1] == ' ')
        --out;
    *out++ = '\n';
    file.Keep(out);
}
