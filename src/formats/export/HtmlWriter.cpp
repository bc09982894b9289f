#include "formats/export/HtmlWriter.h"

#include "formats/export/ExportFile.h"
#include "formats/export/XmlText.h"
#include "formats/report/ReportLayout.h"

#include <cstring>
#include <vector>

namespace {

// Controls and noncharacters are no more welcome in a web page than in XML.
QByteArray Escaped(const QString& text) {
    return XmlText::Clean(text).toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;")).toUtf8();
}

const char* AlignmentClass(Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter)
        return " class=\"c\"";
    if (alignment & Qt::AlignRight)
        return " class=\"r\"";
    return "";
}

// Past this a cell goes through a buffer of its own, so that the block is not made six times its size for it.
constexpr qsizetype LargeCell = 1 << 16;

// The cell whose bytes could not be copied as they are: too long for the block, or in need of cleaning.
void WriteCarefully(TExportFile& file, const TReportLayout& layout, int row, int column,
                    std::optional<QByteArrayView> bytes, QByteArray& scratch) {
    scratch.resize(0);
    qsizetype units = 0;
    if (bytes && XmlText::IsPlainUtf8(*bytes, units))
        XmlText::AppendEscapedUtf8(scratch, *bytes, true);
    else
        XmlText::AppendEscaped(scratch, XmlText::Clean(layout.Text(row, column)), true);
    file.Write(scratch);
    // A long cell's buffer is not kept for the rest of the rows.
    if (scratch.capacity() > LargeCell)
        scratch = QByteArray();
}

// Most cells go from the rows' own bytes into the file's block, escaped on the way.
void WriteCell(TExportFile& file, const TReportLayout& layout, int row, int column, std::optional<QByteArrayView> bytes,
               QByteArrayView opening, QByteArray& scratch) {
    constexpr QByteArrayView Closing("</td>");
    if (bytes && bytes->size() <= LargeCell) {
        char* const start = file.Room(opening.size() + XmlText::EscapedRoom(bytes->size()) + Closing.size());
        std::memcpy(start, opening.data(), size_t(opening.size()));
        if (char* const end = XmlText::EscapePlainUtf8(*bytes, start + opening.size(), true)) {
            std::memcpy(end, Closing.data(), size_t(Closing.size()));
            file.Keep(end + Closing.size());
            return;
        }
    }
    file.Write(opening.data(), opening.size());
    WriteCarefully(file, layout, row, column, bytes, scratch);
    file.Write(Closing.data(), Closing.size());
}

} // namespace

void THtmlWriter::Write() {
    // Bound before the file opens, so a template that does not fit leaves no file behind.
    const TReportLayout layout(FTemplate, FSource, FTitle);
    TExportFile file(FPath);
    WriteHead(file, layout);
    WriteRows(file, layout);
    file.Write("</tbody>\n</table>\n</body>\n</html>\n");
    file.Commit();
}

void THtmlWriter::WriteHead(TExportFile& file, const TReportLayout& layout) const {
    const QByteArray heading = Escaped(layout.Heading());
    file.Write("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>");
    file.Write(heading);
    file.Write("</title>\n<style>\ntable { border-collapse: collapse; }\n"
               "th, td { border: 1px solid #999; padding: 2px 4px; text-align: left; }\n"
               "th { background: #e6e6e6; }\n.c { text-align: center; }\n.r { text-align: right; }\n"
               "</style>\n</head>\n<body>\n");
    if (!heading.isEmpty()) {
        file.Write("<h1>");
        file.Write(heading);
        file.Write("</h1>\n");
    }
    file.Write("<table>\n<colgroup>");
    for (int column = 0; column < layout.ColumnCount(); ++column)
        file.Write(QStringLiteral("<col style=\"width: %1px\"/>").arg(layout.Column(column).Width).toUtf8());
    file.Write("</colgroup>\n<thead>\n<tr>");
    for (int column = 0; column < layout.ColumnCount(); ++column) {
        file.Write("<th>");
        file.Write(Escaped(layout.Column(column).Caption));
        file.Write("</th>");
    }
    file.Write("</tr>\n</thead>\n<tbody>\n");
}

void THtmlWriter::WriteRows(TExportFile& file, const TReportLayout& layout) const {
    // Each column's opening tag is made once, not put together for every cell.
    std::vector<QByteArray> openings;
    for (int column = 0; column < layout.ColumnCount(); ++column)
        openings.push_back(QByteArray("<td") + AlignmentClass(layout.Column(column).Alignment) + '>');
    QByteArray scratch;
    std::vector<std::optional<QByteArrayView>> cells(size_t(layout.ColumnCount()));
    for (int row = 0; row < layout.RowCount(); ++row) {
        // A row's texts lie scattered over the rows' memory: asked for together, they arrive together.
        for (int column = 0; column < layout.ColumnCount(); ++column) {
            cells[size_t(column)] = layout.Utf8(row, column);
            if (cells[size_t(column)])
                __builtin_prefetch(cells[size_t(column)]->data());
        }
        file.Write("<tr>", 4);
        for (int column = 0; column < layout.ColumnCount(); ++column)
            WriteCell(file, layout, row, column, cells[size_t(column)], openings[size_t(column)], scratch);
        file.Write("</tr>\n", 6);
    }
}
