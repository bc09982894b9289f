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
    std::unique_ptr<TKept[]> kept;
    const QList<qsizetype> widths = ColumnWidths(layout, kept);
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
    // cleaning are asked for twice.
    const size_t columns = size_t(layout.ColumnCount());
    constexpr size_t AheadRows = 8;
    const size_t ahead = AheadRows * columns;
    const size_t cellCount = size_t(layout.RowCount()) * columns;
    for (size_t row = 0, cell = 0; row < size_t(layout.RowCount()); ++row) {
        for (size_t column = 0; column < columns; ++column, ++cell) {
            // The texts lie scattered over the rows' memory: asked for a few rows early, they are there in time.
            if (cell + ahead < cellCount)
                __builtin_prefetch(kept[cell + ahead].Data);
            TCell& line = cells[column];
            const TKept& known = kept[cell];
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

QList<qsizetype> TTextWriter::ColumnWidths(const TReportLayout& layout, std::unique_ptr<TKept[]>& kept) {
    QList<qsizetype> widths;
    for (int column = 0; column < layout.ColumnCount(); ++column)
        widths.append(layout.Column(column).Caption.size());
    // Left unset until the pass writes each cell: setting them first would be one more pass over the memory.
    kept.reset(new TKept[size_t(layout.RowCount()) * size_t(layout.ColumnCount())]);
    size_t cell = 0;
    for (int row = 0; row < layout.RowCount(); ++row)
        for (int column = 0; column < layout.ColumnCount(); ++column, ++cell) {
            // Most cells are the rows' own bytes; the rest (controls, broken UTF-8) take the layout's text.
            const std::optional<QByteArrayView> bytes = layout.Utf8(row, column);
            qsizetype width = 0;
            if (bytes && bytes->size() <= std::numeric_limits<quint32>::max() && XmlText::IsPlainUtf8(*bytes, width)) {
                // No column is wider than MaxColumnWidth, so a width past it pads the same however long it is.
                kept[cell] = {bytes->data(), quint32(bytes->size()), uchar(std::min(width, MaxColumnWidth + 1))};
            } else {
                width = layout.Text(row, column).size();
                kept[cell] = {nullptr, 0, TextOnly};
            }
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
