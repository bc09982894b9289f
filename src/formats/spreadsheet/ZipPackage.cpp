#include "formats/spreadsheet/ZipPackage.h"

#include "formats/spreadsheet/SheetErrors.h"
#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/ZipPartDevice.h"

#include <QFile>
#include <zip.h>

namespace {

QString Megabytes(qint64 bytes) {
    return QStringLiteral("%1 МБ").arg(bytes >> 20);
}

// Frees a libzip source on every way out.
struct TSourceGuard {
    zip_source_t* Source;
    ~TSourceGuard() { zip_source_free(Source); }
};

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
        zip_error_t detail;
        zip_error_init_with_code(&detail, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&detail));
        zip_error_fini(&detail);
        SheetErrors::Damaged(path, text);
    }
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
    if (count > SheetLimits::MaxPackageEntries)
        SheetErrors::TooLarge(FPath, QStringLiteral("в архиве %1 частей").arg(count),
                              QString::number(SheetLimits::MaxPackageEntries));
    qint64 total = 0;
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (zip_stat_index(FZip, zip_uint64_t(index), 0, &stat) != 0)
            SheetErrors::Damaged(FPath, QString::fromUtf8(zip_strerror(FZip)));
        const qint64 size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        if (size > SheetLimits::MaxPartBytes)
            SheetErrors::TooLarge(
                FPath,
                QStringLiteral("часть «%1» распаковывается в %2").arg(QString::fromUtf8(stat.name), Megabytes(size)),
                Megabytes(SheetLimits::MaxPartBytes));
        total += size;
        if (total > SheetLimits::MaxPackageBytes)
            SheetErrors::TooLarge(
                FPath, QStringLiteral("архив распаковывается больше чем в ") + Megabytes(SheetLimits::MaxPackageBytes),
                Megabytes(SheetLimits::MaxPackageBytes));
    }
}

bool TZipPackage::Has(const char* name) const {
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
    zip_stat_t stat;
    if (zip_stat(FZip, name, 0, &stat) != 0)
        SheetErrors::Damaged(FPath, QStringLiteral("нет части «%1»").arg(QString::fromUtf8(name)));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        SheetErrors::Password(FPath);
    auto device = std::make_unique<TZipPartDevice>(FZip, name, maxBytes);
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
        if (bytes.size() + got > maxBytes)
            SheetErrors::TooLarge(FPath,
                                  QStringLiteral("часть «%1» распаковывается больше чем в %2")
                                      .arg(QString::fromUtf8(name), Megabytes(maxBytes)),
                                  Megabytes(maxBytes));
        bytes.append(buffer, qsizetype(got));
    }
    return bytes;
}

QByteArray TZipPackage::Repacked(const QHash<QByteArray, QByteArray>& replaced) const {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!memory)
        SheetErrors::TooLarge(FPath, QStringLiteral("не хватило памяти"), QStringLiteral("память компьютера"));
    TSourceGuard keep{memory};
    zip_source_keep(memory);
    zip_t* target = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    if (!target)
        SheetErrors::Damaged(FPath, QString::fromUtf8(zip_error_strerror(&error)));
    const zip_int64_t count = zip_get_num_entries(FZip, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(FZip, zip_uint64_t(index), 0);
        const auto found = name ? replaced.constFind(QByteArray(name)) : replaced.constEnd();
        // The new bytes live in replaced until zip_close has read them.
        zip_source_t* part = found != replaced.constEnd()
                                 ? zip_source_buffer(target, found->constData(), zip_uint64_t(found->size()), 0)
                                 : zip_source_zip(target, FZip, zip_uint64_t(index), 0, 0, -1);
        if (!part || zip_file_add(target, name ? name : "", part, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(part);
            const QString text = QString::fromUtf8(zip_strerror(target));
            zip_discard(target);
            SheetErrors::Damaged(FPath, text);
        }
    }
    if (zip_close(target) != 0) {
        const QString text = QString::fromUtf8(zip_strerror(target));
        zip_discard(target);
        SheetErrors::Damaged(FPath, text);
    }
    zip_stat_t stat;
    if (zip_source_stat(memory, &stat) != 0 || zip_source_open(memory) != 0)
        SheetErrors::Damaged(FPath, QString::fromUtf8(zip_error_strerror(zip_source_error(memory))));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_source_read(memory, bytes.data(), stat.size);
    zip_source_close(memory);
    if (got != zip_int64_t(stat.size))
        SheetErrors::Damaged(FPath, QString::fromUtf8(zip_error_strerror(zip_source_error(memory))));
    return bytes;
}
