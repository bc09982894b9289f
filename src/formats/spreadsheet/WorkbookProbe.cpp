/*
 * Decides from a file's extension and first bytes which reader gets the file. It also tells a
 * truncated, mislabelled, password-protected or foreign file apart, so TWorkbook::Read can report
 * it; these refusals go through SheetErrors.
 */
#include "formats/spreadsheet/WorkbookProbe.h"

#include "formats/spreadsheet/CompoundDocument.h"
#include "formats/spreadsheet/SheetErrors.h"
#include "formats/spreadsheet/ZipPackage.h"

#include <QFileInfo>

namespace WorkbookProbe {

namespace {

const QByteArray ZipSignature = QByteArrayLiteral("PK\x03\x04");
const QByteArray EmptyZipSignature = QByteArrayLiteral("PK\x05\x06");
const QByteArray CompoundSignature = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
constexpr qint64 SmallPart = 1 << 20;

// Asks whether head is a prefix of a signature, not the reverse, so a head shorter than a
// signature can still match it.
bool StartsAnyOf(const QByteArray& head, std::initializer_list<QByteArray> signatures) {
    for (const QByteArray& signature : signatures)
        if (signature.startsWith(head))
            return true;
    return false;
}

} // namespace

// The suffix is compared in lower case, so Book.XLSX counts as xlsx; csv, tsv and txt all map to
// Csv.
TFormat ExtensionFormat(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("xls"))
        return TFormat::Xls;
    if (ext == QLatin1String("xlsx"))
        return TFormat::Xlsx;
    if (ext == QLatin1String("ods"))
        return TFormat::Ods;
    if (ext == QLatin1String("csv") || ext == QLatin1String("tsv") || ext == QLatin1String("txt"))
        return TFormat::Csv;
    SheetErrors::Unsupported(path);
}

// Csv names csv even for tsv and txt files; Other gives an empty string.
QString Extension(TFormat format) {
    switch (format) {
    case TFormat::Xls:
        return QStringLiteral("xls");
    case TFormat::Xlsx:
        return QStringLiteral("xlsx");
    case TFormat::Ods:
        return QStringLiteral("ods");
    case TFormat::Csv:
        return QStringLiteral("csv");
    case TFormat::Other:
        break;
    }
    return QString();
}

bool IsCompoundFile(const QByteArray& head) {
    return head.startsWith(CompoundSignature);
}

bool IsZip(const QByteArray& head) {
    return head.startsWith(ZipSignature) || head.startsWith(EmptyZipSignature);
}

bool IsCutSignature(const QByteArray& head) {
    // Head is the 8 peeked bytes, so a shorter head means the file ended there; it counts as cut
    // only when those bytes begin one of the signatures.
    return head.size() < CompoundSignature.size() &&
           StartsAnyOf(head, {ZipSignature, EmptyZipSignature, CompoundSignature});
}

TFormat PackageFormat(const TZipPackage& package) {
    // A mimetype part decides alone: when it is present but not a spreadsheet, the result is
    // Other, even if content types are also there.
    if (package.Has("mimetype")) {
        const QByteArray type = package.Read("mimetype", SmallPart).trimmed();
        return type.startsWith("application/vnd.oasis.opendocument.spreadsheet") ? TFormat::Ods : TFormat::Other;
    }
    if (package.Has("[Content_Types].xml")) {
        const QByteArray types = package.Read("[Content_Types].xml", SmallPart);
        // Ordinary workbooks, templates and their macro-enabled kinds all count as Xlsx.
        return types.contains("spreadsheetml.sheet.main+xml") || types.contains("spreadsheetml.template.main+xml") ||
                       types.contains("ms-excel.sheet.macroEnabled.main+xml") ||
                       types.contains("ms-excel.template.macroEnabled.main+xml")
                   ? TFormat::Xlsx
                   : TFormat::Other;
    }
    return TFormat::Other;
}

void RefuseCompoundFile(const QString& path, const QByteArray& bytes) {
    const TCompoundDocument document(path, bytes);
    // The encrypted package is checked first, so a protected workbook reports a password rather
    // than a mismatch.
    if (document.HasStream(QStringLiteral("EncryptedPackage")))
        SheetErrors::Password(path);
    if (document.HasStream(QStringLiteral("Workbook")) || document.HasStream(QStringLiteral("Book")))
        SheetErrors::Mismatch(path, SheetErrors::FormatName(QStringLiteral("xls")));
    SheetErrors::NotWorkbook(path);
}

} // namespace WorkbookProbe
