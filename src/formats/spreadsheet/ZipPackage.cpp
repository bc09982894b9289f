/*
 * Opens a package with libzip, read-only and with its consistency check, then checks the entry
 * count against SheetLimits and hands every entry's stated sizes to PackageSizes::Check before any
 * part is unpacked. Parts are then found by name and either streamed through a TZipPartDevice or
 * unpacked whole by Read. Failures go through SheetErrors, naming the package's path.
 */
#include "formats/spreadsheet/ZipPackage.h"

#include "formats/spreadsheet/PackageSizes.h"
#include "formats/spreadsheet/SheetErrors.h"
#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/ZipPartDevice.h"

#include <QFile>
#include <vector>
#include <zip.h>

namespace {

QString Megabytes(qint64 bytes) {
    // Whole megabytes, rounded down: 3,500,000 bytes reads "3 МБ".
    return QStringLiteral("%1 МБ").arg(bytes >> 20);
}

// A size from the directory, held low enough that sums and ratios of such sizes cannot overflow.
qint64 StatedBytes(zip_uint64_t bytes) {
    // Clamped at 2^48 bytes (256 TiB).
    return qint64(qMin<zip_uint64_t>(bytes, zip_uint64_t(1) << 48));
}

// Closes a part on every way out of a read.
struct TPartGuard {
    zip_file_t* File;
    ~TPartGuard() { zip_fclose(File); }
};

} // namespace

TZipPackage::TZipPackage(const QString& path) : FPath(path) {
    int error = 0;
    FZip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!FZip) {
        // The open error is only a code; it becomes a message through a zip_error_t that is set up
        // and released here.
        zip_error_t detail;
        zip_error_init_with_code(&detail, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&detail));
        zip_error_fini(&detail);
        SheetErrors::Damaged(path, text);
    }
    // A constructor that throws never runs its destructor, so the archive is released in the catch
    // before the error goes on.
    try {
        CheckSizes();
    } catch (...) {
        zip_discard(FZip);
        throw;
    }
}

TZipPackage::~TZipPackage() {
    zip_discard(FZip);
}

void TZipPackage::CheckSizes() const {
    const zip_int64_t count = zip_get_num_entries(FZip, 0);
    // Checked before the reserve below, which sizes the list by this count.
    if (count > SheetLimits::MaxPackageEntries)
        SheetErrors::TooLarge(FPath, QStringLiteral("в архиве %1 частей").arg(count),
                              QString::number(SheetLimits::MaxPackageEntries));
    std::vector<PackageSizes::TPart> parts;
    parts.reserve(size_t(count));
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (zip_stat_index(FZip, zip_uint64_t(index), 0, &stat) != 0)
            SheetErrors::Damaged(FPath, QString::fromUtf8(zip_strerror(FZip)));
        // A packed size the directory leaves out counts as nothing, which makes any content a bomb.
        parts.push_back({QByteArray(stat.name ? stat.name : ""),
                         (stat.valid & ZIP_STAT_SIZE) ? StatedBytes(stat.size) : 0,
                         (stat.valid & ZIP_STAT_COMP_SIZE) ? StatedBytes(stat.comp_size) : 0});
    }
    PackageSizes::Check(FPath, parts);
}

bool TZipPackage::Has(const char* name) const {
    // With no flags the name must match exactly, case included.
    return zip_name_locate(FZip, name, 0) >= 0;
}

QList<QByteArray> TZipPackage::Names() const {
    QList<QByteArray> names;
    const zip_int64_t count = zip_get_num_entries(FZip, 0);
    for (zip_int64_t index = 0; index < count; ++index)
        if (const char* name = zip_get_name(FZip, zip_uint64_t(index), 0))
            names.append(QByteArray(name));
    return names;
}

std::unique_ptr<TZipPartDevice> TZipPackage::Open(const char* name, qint64 maxBytes) const {
    // The part's existence and encryption are checked before the device opens it, so each refusal
    // names its own cause.
    zip_stat_t stat;
    if (zip_stat(FZip, name, 0, &stat) != 0)
        SheetErrors::Damaged(FPath, QStringLiteral("нет части «%1»").arg(QString::fromUtf8(name)));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        SheetErrors::Password(FPath);
    auto device = std::make_unique<TZipPartDevice>(FZip, name, maxBytes);
    // The device records its own failure rather than throwing, so it is turned into damage here.
    if (!device->isOpen())
        SheetErrors::Damaged(FPath, device->Failure());
    return device;
}

QByteArray TZipPackage::Read(const char* name, qint64 maxBytes) const {
    zip_stat_t stat;
    if (zip_stat(FZip, name, 0, &stat) != 0)
        SheetErrors::Damaged(FPath, QStringLiteral("нет части «%1»").arg(QString::fromUtf8(name)));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        SheetErrors::Password(FPath);
    zip_file_t* file = zip_fopen(FZip, name, 0);
    if (!file)
        SheetErrors::Damaged(FPath, QString::fromUtf8(zip_strerror(FZip)));
    TPartGuard guard{file};
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        // zip_fread returns 0 at the end of the part and a negative count on failure.
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0)
            SheetErrors::Damaged(FPath, QString::fromUtf8(zip_file_strerror(file)));
        if (got == 0)
            break;
        // As in TZipPartDevice: unpacking past the stated size is damage, not a reason to go on.
        if ((stat.valid & ZIP_STAT_SIZE) && quint64(bytes.size() + got) > stat.size)
            SheetErrors::Damaged(
                FPath,
                QStringLiteral("часть «%1» распаковывается больше, чем указано в архиве").arg(QString::fromUtf8(name)));
        // Both bounds are checked before the chunk is appended: with maxBytes of 1,048,576, a part
        // of 1,048,577 bytes is refused on the 64 KiB chunk that would pass it, so bytes never
        // exceeds the limit.
        if (bytes.size() + got > maxBytes)
            SheetErrors::TooLarge(FPath,
                                  QStringLiteral("часть «%1» распаковывается больше чем в %2")
                                      .arg(QString::fromUtf8(name), Megabytes(maxBytes)),
                                  Megabytes(maxBytes));
        bytes.append(buffer, qsizetype(got));
    }
    return bytes;
}
