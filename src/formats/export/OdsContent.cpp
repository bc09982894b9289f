/*
 * Produces the content.xml of an ODS spreadsheet in pieces. Each Next clears FOut and runs a stage
 * machine until about BlockSize bytes are gathered or the document ends, so the caller must use
 * the returned view before calling again. The prologue, styles, sheet starts and title rows go
 * through FXml, which writes via FSink built on FOut. Data rows are appended to FOut directly as
 * ready bytes. Number cells are kept in FNumbers and date cells per column in FDates, so a
 * repeated value is built once.
 */
#include "formats/export/OdsContent.h"

#include "formats/export/SheetCell.h"
#include "formats/export/SheetRows.h"
#include "formats/export/XmlText.h"
#include "storage/RowSource.h"
#include "storage/TomeDate.h"

#include <QDate>
#include <QLocale>
#include <cstring>

namespace {

// StartDocument writes each pair onto the root element as an attribute name and its URI.
const char* const Namespaces[][2] = {
    {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"xmlns:number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
};

const char TextOpen[] = "<table:table-cell office:value-type=\"string\"><text:p>";
const char CellClose[] = "</text:p></table:table-cell>";

// StyleMonth shows a textual long month, a space and the year. Any other style gives
// day.month.year, every part long.
void WriteDateStyle(QXmlStreamWriter& xml, int dateStyle) {
    xml.writeStartElement(QStringLiteral("number:date-style"));
    xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("N1"));
    auto part = [&xml](const QString& name, bool textual) {
        xml.writeEmptyElement(name);
        xml.writeAttribute(QStringLiteral("number:style"), QStringLiteral("long"));
        if (textual)
            xml.writeAttribute(QStringLiteral("number:textual"), QStringLiteral("true"));
    };
    auto separator = [&xml](const QString& text) { xml.writeTextElement(QStringLiteral("number:text"), text); };
    if (dateStyle == TTomeDate::StyleMonth) {
        part(QStringLiteral("number:month"), true);
        separator(QStringLiteral(" "));
    } else {
        part(QStringLiteral("number:day"), false);
        separator(QStringLiteral("."));
        part(QStringLiteral("number:month"), false);
        separator(QStringLiteral("."));
    }
    part(QStringLiteral("number:year"), false);
    xml.writeEndElement();
}

void WriteCellStyle(QXmlStreamWriter& xml, const QString& name, const QString& dataStyle, bool bold) {
    xml.writeStartElement(QStringLiteral("style:style"));
    xml.writeAttribute(QStringLiteral("style:name"), name);
    xml.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-cell"));
    if (!dataStyle.isEmpty())
        xml.writeAttribute(QStringLiteral("style:data-style-name"), dataStyle);
    if (bold) {
        xml.writeEmptyElement(QStringLiteral("style:text-properties"));
        xml.writeAttribute(QStringLiteral("fo:font-weight"), QStringLiteral("bold"));
    }
    xml.writeEndElement();
}

void WriteStringCell(QXmlStreamWriter& xml, const QString& text, const QString& style) {
    xml.writeStartElement(QStringLiteral("table:table-cell"));
    xml.writeAttribute(QStringLiteral("table:style-name"), style);
    xml.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
    xml.writeTextElement(QStringLiteral("text:p"), text);
    xml.writeEndElement();
}

// QDate's ISO text, its digits written by hand for the years 1 to 9999 that a date cell holds: the locale-free
// QString took longer than the rest of a day's first cell.
QByteArray IsoDate(double day) {
    // Each field is filled from its last digit backwards, leaving the leading zeros: year 987,
    // month 3, day 5 give "0987-03-05". An invalid date, or a year outside 1 to 9999, falls back
    // to QDate's own ISO text.
    const QDate date = TTomeDate::ToQDate(day);
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    date.getDate(&year, &month, &dayOfMonth);
    if (!date.isValid() || year < 1 || year > 9999)
        return date.toString(Qt::ISODate).toLatin1();
    char text[] = "0000-00-00";
    auto digits = [&text](int at, int value, int count) {
        for (int i = count - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    digits(0, year, 4);
    digits(5, month, 2);
    digits(8, dayOfMonth, 2);
    return QByteArray(text, 10);
}

} // namespace

// FDates holds one date cache per column. FXml writes through FSink, which is built on FOut.
TOdsContent::TOdsContent(const TRowSource& source, const TSheetRows& rows)
    : FSource(source), FRows(rows), FColumns(source.ColumnCount()), FSink(FOut), FXml(&FSink),
      FDates(size_t(FColumns)) {}

void TOdsContent::StartDocument(QXmlStreamWriter& xml, const QString& root) {
    xml.writeStartDocument();
    xml.writeStartElement(root);
    for (const auto& ns : Namespaces)
        xml.writeAttribute(QLatin1String(ns[0]), QLatin1String(ns[1]));
    xml.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));
}

QByteArrayView TOdsContent::Next() {
    FOut.Clear();
    // A step is never cut, so a piece can run past BlockSize; in the rows stage it overshoots by
    // at most one row.
    while (FStage != TStage::Done && FOut.Size() < BlockSize)
        Step();
    return FOut.View();
}

void TOdsContent::Step() {
    switch (FStage) {
    case TStage::Start:
        WriteStart();
        FStage = TStage::Sheet;
        break;
    case TStage::Sheet:
        // After the last sheet the document is closed, and Done makes every later Next return an
        // empty view.
        if (FSheet == FRows.SheetCount()) {
            FXml.writeEndDocument();
            FStage = TStage::Done;
            break;
        }
        WriteSheetStart(FSheet);
        FRow = FRows.FirstRow(FSheet);
        FStage = TStage::Rows;
        break;
    case TStage::Rows:
        WriteRows();
        break;
    case TStage::Done:
        break;
    }
}

void TOdsContent::WriteStart() {
    StartDocument(FXml, QStringLiteral("office:document-content"));
    WriteStyles();
    FXml.writeStartElement(QStringLiteral("office:body"));
    FXml.writeStartElement(QStringLiteral("office:spreadsheet"));
}

void TOdsContent::WriteStyles() {
    FXml.writeStartElement(QStringLiteral("office:automatic-styles"));
    for (int column = 0; column < FColumns; ++column) {
        FXml.writeStartElement(QStringLiteral("style:style"));
        FXml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("co%1").arg(column + 1));
        FXml.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-column"));
        // A column 144 pixels wide is written as 1.5000in.
        FXml.writeEmptyElement(QStringLiteral("style:table-column-properties"));
        // Screen pixels at 96 per inch.
        FXml.writeAttribute(QStringLiteral("style:column-width"),
                            QString::number(FSource.ColumnWidth(column) / 96.0, 'f', 4) + QStringLiteral("in"));
        FXml.writeEndElement();
    }
    // The date style N1 serves every date cell through ceDate; ceTitle is the bold style of the
    // title rows.
    WriteDateStyle(FXml, FSource.DateStyle());
    WriteCellStyle(FXml, QStringLiteral("ceTitle"), QString(), true);
    WriteCellStyle(FXml, QStringLiteral("ceDate"), QStringLiteral("N1"), false);
    FXml.writeEndElement();
}

void TOdsContent::WriteSheetStart(int sheet) {
    FXml.writeStartElement(QStringLiteral("table:table"));
    FXml.writeAttribute(QStringLiteral("table:name"), TSheetRows::SheetName(sheet));
    for (int column = 0; column < FColumns; ++column) {
        FXml.writeEmptyElement(QStringLiteral("table:table-column"));
        FXml.writeAttribute(QStringLiteral("table:style-name"), QStringLiteral("co%1").arg(column + 1));
    }
    FXml.writeStartElement(QStringLiteral("table:table-row"));
    for (int column = 0; column < FColumns; ++column)
        WriteStringCell(FXml, TSheetCell::FromText(FSource.ColumnTitle(column)).Text, QStringLiteral("ceTitle"));
    // The title row is closed whole here, so the data rows follow as ready bytes.
    FXml.writeEndElement();
}

void TOdsContent::WriteRows() {
    const int end = FRows.EndRow(FSheet);
    // FRow keeps the place between calls, so the next Next goes on within the same sheet.
    while (FRow < end && FOut.Size() < BlockSize)
        WriteRow(FRow++);
    if (FRow < end)
        return;
    // This closes the table element that WriteSheetStart opened; the writer still counts it as
    // open, because the data rows bypassed it.
    FXml.writeEndElement();
    ++FSheet;
    FStage = TStage::Sheet;
}

void TOdsContent::WriteRow(int row) {
    FOut.Literal("<table:table-row>");
    for (int column = 0; column < FColumns; ++column) {
        // Cut adds to FCutCells.
        const TSheetCell cell = TSheetCell::ReadUtf8(FSource, row, column);
        FCutCells += cell.Cut;
        switch (cell.Kind) {
        case TSheetCell::TKind::Empty:
            FOut.Literal("<table:table-cell/>");
            break;
        case TSheetCell::TKind::Text:
            WriteText(cell);
            break;
        case TSheetCell::TKind::Number:
            WriteNumber(cell.Value);
            break;
        case TSheetCell::TKind::Date:
            WriteDate(row, column, cell.Value);
            break;
        }
    }
    FOut.Literal("</table:table-row>");
}

void TOdsContent::WriteText(const TSheetCell& cell) {
    if (cell.Utf8.isNull()) {
        // A text that needed cleaning or cutting: rare, so through the shared escape.
        QByteArray escaped;
        XmlText::AppendEscaped(escaped, cell.Text);
        FOut.Literal(TextOpen);
        FOut.Append(escaped);
        FOut.Literal(CellClose);
        return;
    }
    // The room covers the worst-case escaped size plus both tags. Because sizeof counts each tag's
    // terminating zero, the room is two bytes larger than what is put.
    char* at =
        FOut.Room(qsizetype(sizeof TextOpen) + XmlText::EscapedRoom(cell.Utf8.size()) + qsizetype(sizeof CellClose));
    at = Put(at, TextOpen);
    at = XmlText::PutEscapedUtf8(cell.Utf8, at);
    FOut.Advance(Put(at, CellClose));
}

void TOdsContent::WriteNumber(double value) {
    // A value met before reuses its whole cell bytes.
    if (const QByteArray* kept = FNumbers.Find(value)) {
        FOut.Append(*kept);
        return;
    }
    // Gives the shortest text that reads back as the same double, so 2.5 gives "2.5" and 3 gives
    // "3". It serves as both the value attribute and the shown text.
    const QByteArray number = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    const QByteArray xml =
        "<table:table-cell office:value-type=\"float\" office:value=\"" + number + "\"><text:p>" + number + CellClose;
    FNumbers.Add(value, xml);
    FOut.Append(xml);
}

void TOdsContent::WriteDate(int row, int column, double day) {
    // Write returns false for a day this column has not met; only then are the ISO text and the
    // shown text built and added.
    TOdsDateCells& kept = FDates[size_t(column)];
    if (kept.Write(FOut, day))
        return;
    const QByteArray iso = IsoDate(day);
    QByteArray shown;
    const std::optional<QByteArrayView> bytes = FSource.DisplayUtf8(row, column);
    qsizetype units = 0;
    // Plain UTF-8 is escaped straight from the source's bytes; otherwise the QString display text
    // is escaped.
    if (bytes && XmlText::IsPlainUtf8(*bytes, units))
        XmlText::AppendEscapedUtf8(shown, *bytes);
    else
        XmlText::AppendEscaped(shown, FSource.DisplayText(row, column));
    kept.Add(FOut, day, iso, shown);
}
