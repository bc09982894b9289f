/*
 * Reads the first table of an OpenDocument spreadsheet's content.xml with a streaming XML reader
 * and puts its typed cell values into TSheetCells. Read refuses an encrypted package or one
 * without content.xml, then Run finds the first table element and walks its rows, going down into
 * row groups. Each row's cells are gathered into a vector of values, and that vector is stored
 * once for every repetition of the row. FRow and FRowRepeat are shared by ReadRow and ReadCell:
 * the row count moves on by the repeat, and a repeated row makes its text cells shared. Faults go
 * through SheetErrors, and CheckStream turns a broken stream or bad XML into one of them.
 */
#include "formats/spreadsheet/OdsSheetReader.h"

#include "formats/spreadsheet/CellText.h"
#include "formats/spreadsheet/SheetCells.h"
#include "formats/spreadsheet/SheetErrors.h"
#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/ZipPackage.h"
#include "formats/spreadsheet/ZipPartDevice.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// Elements and attributes are matched by namespace URI, not by prefix, so a file that binds other
// prefixes still reads.
const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// The parts of an ODF package the import reads, and the mark of one whose parts are encrypted.
const char ContentPart[] = "content.xml";
const char ManifestPart[] = "META-INF/manifest.xml";
const QByteArray EncryptionMark = QByteArrayLiteral("encryption-data");

// "2021-03-08" or "2021-03-08T10:30:00": days since 30 Dec 1899 with the time as a fraction.
bool DateSerial(QStringView text, double& serial) {
    // Only the first ten characters are taken as the date; an invalid date returns false, and
    // ReadValue then falls back to the text the cell shows.
    const QDate date = QDate::fromString(text.left(10).toString(), Qt::ISODate);
    if (!date.isValid())
        return false;
    // Days count from CellText::DefaultOrigin(), not from any origin set on the cells.
    serial = double(CellText::DefaultOrigin().daysTo(date));
    // Anything past the "T" is a time; mid(11, 8) takes "HH:MM:SS" and drops fractions and zones.
    // "2021-03-08T10:30:00" adds 37800000 / 86400000 = 0.4375. An invalid time keeps the date
    // alone.
    if (text.size() > 11) {
        const QTime time = QTime::fromString(text.mid(11, 8).toString(), Qt::ISODate);
        if (time.isValid())
            serial += time.msecsSinceStartOfDay() / 86400000.0;
    }
    return true;
}

// "PT10H30M00S" (hours may pass 24): the time as a part of a day.
bool DurationFraction(QStringView text, double& fraction) {
    // Hours, minutes and seconds are all required, and the seconds may have a dot or comma
    // fraction. "PT10H30M00S" is 37800 s, so 0.4375; "PT36H00M00S" is 1.5.
    static const QRegularExpression duration(QStringLiteral("^-?PT(\\d+)H(\\d+)M(\\d+(?:[.,]\\d+)?)S$"));
    const QRegularExpressionMatch match = duration.match(text);
    if (!match.hasMatch())
        return false;
    const double seconds = match.capturedView(1).toDouble() * 3600 + match.capturedView(2).toDouble() * 60 +
                           match.capturedView(3).toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    fraction = seconds / 86400.0;
    return true;
}

} // namespace

void TOdsSheetReader::Read(const QString& path, const TZipPackage& package, TSheetCells& cells) {
    // Checked before content.xml, so a password-protected file is reported as such rather than as
    // damaged. Any occurrence of the mark in the bounded manifest bytes counts.
    if (package.Has(ManifestPart) &&
        package.Read(ManifestPart, SheetLimits::MaxSmallPartBytes).contains(EncryptionMark))
        SheetErrors::Password(path);
    if (!package.Has(ContentPart))
        SheetErrors::Damaged(path, QStringLiteral("нет части content.xml"));
    // The unique_ptr owns the device for the whole read; the reader only holds a raw pointer to
    // it.
    const std::unique_ptr<TZipPartDevice> content = package.Open(ContentPart, SheetLimits::MaxPackageBytes);
    TOdsSheetReader reader(path, content.get(), cells);
    reader.Run();
}

// FXml reads straight from the part's device, so content.xml is parsed as it is unpacked.
TOdsSheetReader::TOdsSheetReader(const QString& path, TZipPartDevice* content, TSheetCells& cells)
    : FPath(path), FContent(content), FXml(content), FCells(cells) {}

// A stream that broke off (a damaged package, a part beyond its limit) or XML that is not well formed.
void TOdsSheetReader::CheckStream() const {
    // ">> 20" turns the byte limit into whole mebibytes for the message.
    if (FContent->Exceeded())
        SheetErrors::TooLarge(FPath,
                              QStringLiteral("часть content.xml распаковывается больше чем в %1 МБ")
                                  .arg(SheetLimits::MaxPackageBytes >> 20),
                              QStringLiteral("%1 МБ").arg(SheetLimits::MaxPackageBytes >> 20));
    // The stream's own faults are checked before the XML error, since a stream that stops early
    // also leaves the XML unfinished.
    if (!FContent->Failure().isEmpty())
        SheetErrors::Damaged(FPath, FContent->Failure());
    if (FXml.hasError())
        SheetErrors::Damaged(
            FPath, QStringLiteral("content.xml, строка %1: %2").arg(FXml.lineNumber()).arg(FXml.errorString()));
}

void TOdsSheetReader::Run() {
    if (!FindFirstTable()) {
        // The stream is checked first, so a damaged part is reported as damaged rather than as
        // having no sheet.
        CheckStream();
        SheetErrors::NoSheet(FPath);
    }
    ReadRows();
    // readNextStartElement stops quietly on a stream or XML error, so the check after the rows is
    // what turns one into a failure.
    CheckStream();
}

// Stops at the first table:table start element anywhere in the document, leaving the reader inside
// it for ReadRows.
bool TOdsSheetReader::FindFirstTable() {
    while (!FXml.atEnd()) {
        if (FXml.readNext() == QXmlStreamReader::StartElement && FXml.name() == QLatin1String("table") &&
            FXml.namespaceUri() == TableNs)
            return true;
    }
    return false;
}

// A missing, non-numeric, zero or negative count gives 1.
qint64 TOdsSheetReader::Repeat(QLatin1String attribute) const {
    bool ok = false;
    const qint64 count = FXml.attributes().value(TableNs, attribute).toLongLong(&ok);
    // Bounded so that counts added up cannot overflow; far beyond any sheet all the same.
    return ok && count > 0 ? qMin(count, qint64(1) << 31) : 1;
}

// The rows of the table, also those inside row groups and header rows; columns and everything else are skipped.
void TOdsSheetReader::ReadRows() {
    // Returns false at the end element of the current parent, so each nested call ends with its
    // group and the outer call goes on.
    while (FXml.readNextStartElement()) {
        if (FXml.namespaceUri() != TableNs) {
            FXml.skipCurrentElement();
            continue;
        }
        const QStringView name = FXml.name();
        if (name == QLatin1String("table-row"))
            ReadRow();
        else if (name == QLatin1String("table-row-group") || name == QLatin1String("table-header-rows") ||
                 name == QLatin1String("table-rows"))
            ReadRows();
        else
            FXml.skipCurrentElement();
    }
}

void TOdsSheetReader::ReadRow() {
    const qint64 repeat = Repeat(QLatin1String("number-rows-repeated"));
    // Set before the cells are read, so ReadCell knows whether the row's text will be stored more
    // than once.
    FRowRepeat = repeat;
    std::vector<TValue> values;
    // Counts every cell position, empty ones included, so later values land in their real columns.
    qint64 column = 0;
    while (FXml.readNextStartElement()) {
        const QStringView name = FXml.name();
        if (FXml.namespaceUri() == TableNs &&
            (name == QLatin1String("table-cell") || name == QLatin1String("covered-table-cell")))
            ReadCell(values, column);
        else
            FXml.skipCurrentElement();
    }
    // A row without values skips the checks and the storing, so a huge repeated empty row costs
    // nothing.
    if (!values.empty()) {
        // For example, FRow 10 and a repeat of 2000000 with values is refused whenever 2000010
        // passes MaxRows.
        if (FRow + repeat > SheetLimits::MaxRows)
            SheetErrors::TooLarge(FPath, QStringLiteral("значения до строки %1").arg(FRow + repeat),
                                  QStringLiteral("%1 строк").arg(SheetLimits::MaxRows));
        // A row of values repeated down the sheet is refused before it is filled in, not after millions of cells.
        FCells.CheckRoom(qint64(values.size()) * repeat);
        for (qint64 copy = 0; copy < repeat; ++copy)
            Store(values, int(FRow + copy));
    }
    // Empty rows only move the count on; it may pass the sheet's end without harm.
    FRow = qMin<qint64>(FRow + repeat, SheetLimits::MaxRows + qint64(1));
}

void TOdsSheetReader::Store(const std::vector<TValue>& values, int row) {
    for (const TValue& value : values) {
        switch (value.Kind) {
        // A Bool keeps 1 or 0 in Number; a Text stores either its own text or the shared number
        // from ReadCell.
        case TKind::Number:
            FCells.SetNumber(row, value.Column, value.Number);
            break;
        case TKind::Date:
            FCells.SetDate(row, value.Column, value.Number);
            break;
        case TKind::Time:
            FCells.SetTime(row, value.Column, value.Number);
            break;
        case TKind::Bool:
            FCells.SetBool(row, value.Column, value.Number != 0);
            break;
        case TKind::Text:
            if (value.TextIndex == NotShared)
                FCells.SetText(row, value.Column, value.Text);
            else
                FCells.SetSharedText(row, value.Column, value.TextIndex);
            break;
        }
    }
}

void TOdsSheetReader::ReadCell(std::vector<TValue>& values, qint64& column) {
    // Covered cells of a merged area are read like other cells and take their own column
    // positions.
    const qint64 repeat = Repeat(QLatin1String("number-columns-repeated"));
    TValue value{0, TKind::Text, 0, {}, 0};
    if (ReadValue(value)) {
        // Text stored more than once, across columns or repeated rows, is kept once in the cells
        // and referred to by number; the copy in the value is cleared so the vector does not carry
        // it.
        if (value.Kind == TKind::Text && (repeat > 1 || FRowRepeat > 1)) {
            value.TextIndex = SharedText(value.Text);
            value.Text.Clear();
        } else if (value.Kind == TKind::Text) {
            value.TextIndex = NotShared;
        }
        // Only cells with a value are checked; empty repeated cells just move the column on.
        if (column + repeat > SheetLimits::MaxColumns)
            SheetErrors::TooLarge(FPath, QStringLiteral("значения до столбца %1").arg(column + repeat),
                                  QStringLiteral("%1 столбцов").arg(SheetLimits::MaxColumns));
        for (qint64 copy = 0; copy < repeat; ++copy) {
            value.Column = int(column + copy);
            values.push_back(value);
        }
    }
    // Capped like FRow, so empty repeats never overflow the column count.
    column = qMin<qint64>(column + repeat, SheetLimits::MaxColumns + qint64(1));
}

// Overlong text goes in as its bytes; other text is encoded as UTF-8. The returned number is what
// SetSharedText refers to later.
quint32 TOdsSheetReader::SharedText(const TBoundedText& text) {
    if (text.IsOverlong())
        return FCells.AddOverlongText(text.Bytes());
    const QByteArray utf8 = text.Text().toUtf8();
    return FCells.AddSharedText(std::string_view(utf8.constData(), size_t(utf8.size())));
}

// The cell's value by its type; the cell's element is read to its end. False for a cell without a value.
bool TOdsSheetReader::ReadValue(TValue& value) {
    // The attributes are copied because skipping or reading on moves FXml past the start element.
    const QXmlStreamAttributes attributes = FXml.attributes();
    const QStringView type = attributes.value(OfficeNs, QLatin1String("value-type"));
    bool known = false;
    // Percentages and currencies keep the plain number in office:value; the sign or symbol is not
    // kept.
    if (type == QLatin1String("float") || type == QLatin1String("percentage") || type == QLatin1String("currency")) {
        value.Kind = TKind::Number;
        value.Number = attributes.value(OfficeNs, QLatin1String("value")).toDouble(&known);
    } else if (type == QLatin1String("date")) {
        value.Kind = TKind::Date;
        known = DateSerial(attributes.value(OfficeNs, QLatin1String("date-value")), value.Number);
    } else if (type == QLatin1String("time")) {
        value.Kind = TKind::Time;
        known = DurationFraction(attributes.value(OfficeNs, QLatin1String("time-value")), value.Number);
    } else if (type == QLatin1String("boolean")) {
        value.Kind = TKind::Bool;
        // Any value other than "true" is false, so a boolean cell always counts as known.
        value.Number = attributes.value(OfficeNs, QLatin1String("boolean-value")) == QLatin1String("true") ? 1 : 0;
        known = true;
    } else if (type == QLatin1String("string") && attributes.hasAttribute(OfficeNs, QLatin1String("string-value"))) {
        value.Text.Append(attributes.value(OfficeNs, QLatin1String("string-value")));
        FXml.skipCurrentElement();
        return !value.Text.IsEmpty();
    }
    if (known) {
        // A typed value makes the element's content, the text shown for it, unneeded, so it is
        // skipped.
        FXml.skipCurrentElement();
        return true;
    }
    // A text cell, or a value its type does not explain: what the cell shows.
    value.Kind = TKind::Text;
    ReadParagraphs(value.Text);
    return !value.Text.IsEmpty();
}

// The cell's paragraphs, one line each; notes attached to the cell and drawings are not its text.
void TOdsSheetReader::ReadParagraphs(TBoundedText& text) {
    // Paragraphs are joined by a newline; "first" keeps one from leading the text. Annotations and
    // other elements are skipped whole.
    bool first = true;
    while (FXml.readNextStartElement()) {
        if (FXml.namespaceUri() == TextNs && (FXml.name() == QLatin1String("p") || FXml.name() == QLatin1String("h"))) {
            if (!first)
                text.Append(QLatin1Char('\n'));
            first = false;
            ReadInline(text);
        } else {
            FXml.skipCurrentElement();
        }
    }
}

void TOdsSheetReader::ReadInline(TBoundedText& text) {
    // Each call reads up to the end element of the element it was called in, recursing into nested
    // text elements such as spans and links.
    while (!FXml.atEnd()) {
        switch (FXml.readNext()) {
        case QXmlStreamReader::Characters:
            text.Append(FXml.text());
            break;
        case QXmlStreamReader::StartElement:
            if (FXml.namespaceUri() != TextNs) {
                FXml.skipCurrentElement();
            } else if (FXml.name() == QLatin1String("s")) {
                bool ok = false;
                const int count = FXml.attributes().value(TextNs, QLatin1String("c")).toInt(&ok);
                // A missing or invalid count gives one space, and a count is capped at 1000
                // spaces.
                text.Append(QString(ok && count > 0 ? qMin(count, 1000) : 1, QLatin1Char(' ')));
                FXml.skipCurrentElement();
            } else if (FXml.name() == QLatin1String("tab")) {
                text.Append(QLatin1Char('\t'));
                FXml.skipCurrentElement();
            } else if (FXml.name() == QLatin1String("line-break")) {
                text.Append(QLatin1Char('\n'));
                FXml.skipCurrentElement();
            } else {
                ReadInline(text);
            }
            break;
        case QXmlStreamReader::EndElement:
            return;
        default:
            break;
        }
    }
}
