#include "formats/export/OdsWriter.h"

#include "formats/export/ExportError.h"
#include "formats/export/OdsContent.h"
#include "formats/export/ReplaceFile.h"
#include "formats/export/SheetRows.h"
#include "storage/RowSource.h"
#include "storage/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstring>
#include <exception>
#include <zip.h>

namespace {

const QString MimeType = QStringLiteral("application/vnd.oasis.opendocument.spreadsheet");
// About 25,000 rows of a journal.
constexpr qsizetype MaxWholeContent = 16 << 20;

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
    TOdsContent::StartDocument(xml, QStringLiteral("office:document-styles"));
    xml.writeEmptyElement(QStringLiteral("office:styles"));
    xml.writeEndDocument();
    return bytes;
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
        zip_error_fini(&FContentError);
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

    // content.xml is made first in memory while it is small: libzip then knows its size and writes the plain
    // headers every reader knows. A larger one is packed as it is made, at Close, with the Zip64 sizes in its
    // header that libzip writes for a part of unknown size. Level 1: the part is large and repetitive, and the
    // faster levels already shrink it tenfold.
    void AddContent(const char* name, TOdsContent& content) {
        FContent = &content;
        // Reserved whole, so that the bytes are not copied as they grow; pages are taken only as they are written.
        FHead.reserve(MaxWholeContent + TOdsContent::BlockSize);
        for (QByteArrayView piece = content.Next(); !piece.isEmpty(); piece = content.Next()) {
            FHead += piece;
            if (FHead.size() >= MaxWholeContent)
                break;
        }
        if (FHead.size() < MaxWholeContent) {
            Add(name, FHead, true);
            return;
        }
        FPiece = FHead;
        zip_source_t* source = zip_source_function(FZip, &TZip::ContentSource, this);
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
        if (zip_close(FZip) < 0) {
            // The rows' own failure says more than libzip's "read error" that it became.
            if (FContentFailure)
                std::rethrow_exception(FContentFailure);
            Fail();
        }
        FZip = nullptr;
    }

private:
    [[noreturn]] void Fail() const {
        throw EExportError(QStringLiteral("Не удалось записать файл «%1»: %2")
                               .arg(QDir::toNativeSeparators(FTarget), Reason(zip_get_error(FZip))));
    }

    // libzip's source of content.xml. An exception must not cross libzip: it is kept and becomes a read error.
    static zip_int64_t ContentSource(void* data, void* bytes, zip_uint64_t length, zip_source_cmd_t command) {
        auto* zip = static_cast<TZip*>(data);
        switch (command) {
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_READ:
            return zip->ReadContent(static_cast<char*>(bytes), length);
        case ZIP_SOURCE_STAT:
            // Nothing known ahead: libzip counts the size and checksum as it packs.
            zip_stat_init(static_cast<zip_stat_t*>(bytes));
            return sizeof(zip_stat_t);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&zip->FContentError, bytes, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&zip->FContentError, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t ReadContent(char* bytes, zip_uint64_t length) {
        try {
            if (FPiece.isEmpty()) {
                FHead = QByteArray();
                FPiece = FContent->Next();
            }
            const qsizetype size = std::min(FPiece.size(), qsizetype(std::min<zip_uint64_t>(length, 1u << 30)));
            std::memcpy(bytes, FPiece.data(), size_t(size));
            FPiece = FPiece.sliced(size);
            return size;
        } catch (...) {
            FContentFailure = std::current_exception();
            zip_error_set(&FContentError, ZIP_ER_READ, 0);
            return -1;
        }
    }

    QString FTarget;
    zip_t* FZip;
    TOdsContent* FContent = nullptr;
    // The content made before packing: all of it when small, else its start.
    QByteArray FHead;
    // What of the content's last piece libzip has not taken yet.
    QByteArrayView FPiece;
    std::exception_ptr FContentFailure;
    zip_error_t FContentError{};
};

} // namespace

int TOdsWriter::Write() {
    TReplaceFile file(FPath);
    const TSheetRows rows(FSource.RowCount(), MaxSheetRows);
    FCutCells = 0;
    // content.xml of a million rows is hundreds of megabytes: it is packed as it is made, never held whole.
    TOdsContent content(FSource, rows);
    WritePackage(file.TempPath(), content);
    FCutCells = content.CutCells();
    file.Commit();
    return rows.SheetCount();
}

void TOdsWriter::WritePackage(const QString& zipPath, TOdsContent& content) const {
    const QByteArray mimeType = MimeType.toLatin1();
    const QByteArray manifest = Manifest();
    const QByteArray styles = Styles();
    TZip zip(zipPath, FPath);
    // Readers recognise the package by a stored "mimetype" at the very start of the file.
    zip.Add("mimetype", mimeType, false);
    zip.Add("META-INF/manifest.xml", manifest, true);
    zip.Add("styles.xml", styles, true);
    zip.AddContent("content.xml", content);
    zip.Close();
}
