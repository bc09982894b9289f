#include "formats/export/OdsWriter.h"

#include "formats/export/ExportError.h"
#include "formats/export/ReplaceFile.h"
#include "formats/export/SheetCell.h"
#include "formats/export/SheetRows.h"
#include "formats/export/XmlText.h"
#include "storage/RowSource.h"
#include "storage/SystemErrorText.h"
#include "storage/TomeDate.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QXmlStreamWriter>
#include <cerrno>
#include <zip.h>

namespace {

const QString MimeType = QStringLiteral("application/vnd.oasis.opendocument.spreadsheet");
constexpr qsizetype BlockSize = 1 << 20;

const char* const Namespaces[][2] = {
    {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"xmlns:number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
};

void StartDocument(QXmlStreamWriter& xml, const QString& root) {
    xml.writeStartDocument();
    xml.writeStartElement(root);
    for (const auto& ns : Namespaces)
        xml.writeAttribute(QLatin1String(ns[0]), QLatin1String(ns[1]));
    xml.writeAttribute(QStringLiteral("office:version"), QStringLiteral("1.2"));
}

QByteArray Manifest() {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("manifest:manifest"));
    xml.writeAttribute(QStringLiteral("xmlns:manifest"),
                       QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"));
    xml.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.2"));
    const QString entries[][2] = {{QStringLiteral("/"), MimeType},
                                  {QStringLiteral("content.xml"), QStringLiteral("text/xml")},
                                  {QStringLiteral("styles.xml"), QStringLiteral("text/xml")}};
    for (const auto& entry : entries) {
        xml.writeEmptyElement(QStringLiteral("manifest:file-entry"));
        xml.writeAttribute(QStringLiteral("manifest:full-path"), entry[0]);
        if (entry[0] == QLatin1String("/"))
            xml.writeAttribute(QStringLiteral("manifest:version"), QStringLiteral("1.2"));
        xml.writeAttribute(QStringLiteral("manifest:media-type"), entry[1]);
    }
    xml.writeEndDocument();
    return bytes;
}

QByteArray Styles() {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    StartDocument(xml, QStringLiteral("office:document-styles"));
    xml.writeEmptyElement(QStringLiteral("office:styles"));
    xml.writeEndDocument();
    return bytes;
}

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

void WriteStringCell(QXmlStreamWriter& xml, const QString& text, const QString& style = QString()) {
    xml.writeStartElement(QStringLiteral("table:table-cell"));
    if (!style.isEmpty())
        xml.writeAttribute(QStringLiteral("table:style-name"), style);
    xml.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
    xml.writeTextElement(QStringLiteral("text:p"), text);
    xml.writeEndElement();
}

// libzip's texts are English ("Write error: No space left on device"); the system's cause, when there is one,
// says what the user can do about it.
QString Reason(zip_error_t* error) {
    if (zip_error_system_type(error) == ZIP_ET_SYS)
        return SystemErrorText::Errno(zip_error_code_system(error));
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_MEMORY:
        return QStringLiteral("не хватило памяти");
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("не удалось создать временный файл рядом с ним");
    default:
        return QStringLiteral("не удалось упаковать таблицу (%1)")
            .arg(QString::fromLocal8Bit(zip_error_strerror(error)));
    }
}

class TZip {
public:
    TZip(const QString& path, const QString& target) : FTarget(target) {
        int error = 0;
        FZip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!FZip) {
            zip_error_t description;
            zip_error_init_with_code(&description, error);
            const QString text = Reason(&description);
            zip_error_fini(&description);
            throw EExportError(
                QStringLiteral("Не удалось записать файл «%1»: %2").arg(QDir::toNativeSeparators(target), text));
        }
    }
    ~TZip() {
        if (FZip)
            zip_discard(FZip);
    }
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    // The bytes must live until Close, when libzip reads them.
    void Add(const char* name, const QByteArray& bytes, bool compress) {
        zip_source_t* source = zip_source_buffer(FZip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source)
            Fail();
        const zip_int64_t index = zip_file_add(FZip, name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            Fail();
        }
        if (zip_set_file_compression(FZip, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                     compress ? 1 : 0) < 0)
            Fail();
    }

    // Packed from the file at Close. Level 1: content.xml is large and repetitive, and the faster levels already
    // shrink it tenfold.
    void AddFile(const char* name, const QString& path) {
        zip_source_t* source = zip_source_file(FZip, QFile::encodeName(path).constData(), 0, -1);
        if (!source)
            Fail();
        const zip_int64_t index = zip_file_add(FZip, name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            Fail();
        }
        if (zip_set_file_compression(FZip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0)
            Fail();
    }

    void Close() {
        if (zip_close(FZip) < 0)
            Fail();
        FZip = nullptr;
    }

private:
    [[noreturn]] void Fail() const {
        throw EExportError(QStringLiteral("Не удалось записать файл «%1»: %2")
                               .arg(QDir::toNativeSeparators(FTarget), Reason(zip_get_error(FZip))));
    }

    QString FTarget;
    zip_t* FZip;
};

} // namespace

int TOdsWriter::Write() {
    TReplaceFile file(FPath);
    // content.xml of a million rows is hundreds of megabytes; it goes to a second temporary file beside the
    // target rather than into memory, and libzip packs it from there.
    TReplaceFile content(FPath);
    const TSheetRows rows(FSource.RowCount(), MaxSheetRows);
    FCutCells = 0;
    WriteContent(content.TempPath(), rows);
    WritePackage(file.TempPath(), content.TempPath());
    file.Commit();
    return rows.SheetCount();
}

void TOdsWriter::WritePackage(const QString& zipPath, const QString& contentPath) const {
    const QByteArray mimeType = MimeType.toLatin1();
    const QByteArray manifest = Manifest();
    const QByteArray styles = Styles();
    TZip zip(zipPath, FPath);
    // Readers recognise the package by a stored "mimetype" at the very start of the file.
    zip.Add("mimetype", mimeType, false);
    zip.Add("META-INF/manifest.xml", manifest, true);
    zip.Add("styles.xml", styles, true);
    zip.AddFile("content.xml", contentPath);
    zip.Close();
}

void TOdsWriter::WriteContent(const QString& path, const TSheetRows& rows) {
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        FailWriting(SystemErrorText::FromFileError(file.errorString(), errno));
    QXmlStreamWriter xml(&file);
    StartDocument(xml, QStringLiteral("office:document-content"));
    WriteStyles(xml);
    xml.writeStartElement(QStringLiteral("office:body"));
    xml.writeStartElement(QStringLiteral("office:spreadsheet"));
    for (int sheet = 0; sheet < rows.SheetCount() && !xml.hasError() && file.error() == QFileDevice::NoError; ++sheet)
        WriteSheet(xml, file, rows, sheet);
    xml.writeEndDocument();
    errno = 0;
    if (xml.hasError() || !file.flush() || file.error() != QFileDevice::NoError)
        FailWriting(SystemErrorText::FromFileError(file.errorString(), errno));
}

void TOdsWriter::FailWriting(const QString& reason) const {
    throw EExportError(
        QStringLiteral("Не удалось записать файл «%1»: %2").arg(QDir::toNativeSeparators(FPath), reason));
}

void TOdsWriter::WriteStyles(QXmlStreamWriter& xml) const {
    xml.writeStartElement(QStringLiteral("office:automatic-styles"));
    for (int column = 0; column < FSource.ColumnCount(); ++column) {
        xml.writeStartElement(QStringLiteral("style:style"));
        xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("co%1").arg(column + 1));
        xml.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-column"));
        xml.writeEmptyElement(QStringLiteral("style:table-column-properties"));
        // Screen pixels at 96 per inch.
        xml.writeAttribute(QStringLiteral("style:column-width"),
                           QString::number(FSource.ColumnWidth(column) / 96.0, 'f', 4) + QStringLiteral("in"));
        xml.writeEndElement();
    }
    WriteDateStyle(xml, FSource.DateStyle());
    WriteCellStyle(xml, QStringLiteral("ceTitle"), QString(), true);
    WriteCellStyle(xml, QStringLiteral("ceDate"), QStringLiteral("N1"), false);
    xml.writeEndElement();
}

void TOdsWriter::WriteSheet(QXmlStreamWriter& xml, QIODevice& file, const TSheetRows& rows, int sheet) {
    xml.writeStartElement(QStringLiteral("table:table"));
    xml.writeAttribute(QStringLiteral("table:name"), TSheetRows::SheetName(sheet));
    const int columns = FSource.ColumnCount();
    for (int column = 0; column < columns; ++column) {
        xml.writeEmptyElement(QStringLiteral("table:table-column"));
        xml.writeAttribute(QStringLiteral("table:style-name"), QStringLiteral("co%1").arg(column + 1));
    }
    xml.writeStartElement(QStringLiteral("table:table-row"));
    for (int column = 0; column < columns; ++column)
        WriteStringCell(xml, TSheetCell::FromText(FSource.ColumnTitle(column)).Text, QStringLiteral("ceTitle"));
    xml.writeEndElement();
    // The rows go to the file as ready bytes, between two of the XML writer's own calls (it writes through to the
    // device and has no tag left open here): through QXmlStreamWriter they took several times the packing.
    QByteArray block;
    block.reserve(BlockSize + BlockSize / 4);
    for (int row = rows.FirstRow(sheet); row < rows.EndRow(sheet); ++row) {
        WriteRow(block, row);
        if (block.size() >= BlockSize) {
            if (file.write(block) != block.size())
                return;
            block.resize(0);
        }
    }
    if (file.write(block) != block.size())
        return;
    xml.writeEndElement();
}

QByteArrayView TOdsWriter::IsoDate(double day) {
    if (const QByteArray* kept = FIsoDates.Find(day))
        return *kept;
    FIsoDate = TTomeDate::ToQDate(day).toString(Qt::ISODate).toLatin1();
    if (const QByteArray* kept = FIsoDates.Add(day, FIsoDate))
        return *kept;
    return FIsoDate;
}

void TOdsWriter::AppendDisplayText(QByteArray& out, int row, int column) const {
    const std::optional<QByteArrayView> bytes = FSource.DisplayUtf8(row, column);
    qsizetype units = 0;
    if (bytes && XmlText::IsPlainUtf8(*bytes, units))
        XmlText::AppendEscapedUtf8(out, *bytes);
    else
        XmlText::AppendEscaped(out, FSource.DisplayText(row, column));
}

void TOdsWriter::WriteRow(QByteArray& out, int row) {
    out += "<table:table-row>";
    for (int column = 0; column < FSource.ColumnCount(); ++column) {
        const TSheetCell cell = TSheetCell::ReadUtf8(FSource, row, column);
        FCutCells += cell.Cut;
        switch (cell.Kind) {
        case TSheetCell::TKind::Empty:
            out += "<table:table-cell/>";
            break;
        case TSheetCell::TKind::Text:
            out += "<table:table-cell office:value-type=\"string\"><text:p>";
            if (cell.Utf8.isNull())
                XmlText::AppendEscaped(out, cell.Text);
            else
                XmlText::AppendEscapedUtf8(out, cell.Utf8);
            out += "</text:p></table:table-cell>";
            break;
        case TSheetCell::TKind::Number: {
            const QByteArray number = QByteArray::number(cell.Value, 'g', QLocale::FloatingPointShortest);
            out += "<table:table-cell office:value-type=\"float\" office:value=\"";
            out += number;
            out += "\"><text:p>";
            out += number;
            out += "</text:p></table:table-cell>";
            break;
        }
        case TSheetCell::TKind::Date:
            out += "<table:table-cell table:style-name=\"ceDate\" office:value-type=\"date\" office:date-value=\"";
            out.append(IsoDate(cell.Value));
            out += "\"><text:p>";
            AppendDisplayText(out, row, column);
            out += "</text:p></table:table-cell>";
            break;
        }
    }
    out += "</table:table-row>";
}
