#include "formats/export/HtmlWriter.h"

#include "formats/export/ExportFile.h"
#include "formats/export/XmlText.h"
#include "formats/report/ReportLayout.h"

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

// Most cells go from the rows' own bytes into the page; the rest are cleaned through a QString first.
void AppendCell(QByteArray& line, const TReportLayout& layout, int row, int column) {
    const std::optional<QByteArrayView> bytes = layout.Utf8(row, column);
    qsizetype units = 0;
    if (bytes && XmlText::IsPlainUtf8(*bytes, units))
        XmlText::AppendEscapedUtf8(line, *bytes, true);
    else
        XmlText::AppendEscaped(line, XmlText::Clean(layout.Text(row, column)), true);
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
    QByteArray line;
    for (int row = 0; row < layout.RowCount(); ++row) {
        // Emptied rather than assigned, which would give the buffer up for a small one every row.
        line.resize(0);
        line += "<tr>";
        for (int column = 0; column < layout.ColumnCount(); ++column) {
            line += openings[size_t(column)];
            AppendCell(line, layout, row, column);
            line += "</td>";
        }
        line += "</tr>\n";
        file.Write(line);
    }
}
