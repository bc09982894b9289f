#include "formats/spreadsheet/ZipPartDevice.h"

#include <zip.h>

TZipPartDevice::TZipPartDevice(zip* archive, const char* name, qint64 maxBytes) : FMaxBytes(maxBytes) {
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
        FStatedBytes = qint64(stat.size);
    FFile = zip_fopen(archive, name, 0);
    if (!FFile)
        FFailure = QString::fromUtf8(zip_strerror(archive));
    else
        open(QIODevice::ReadOnly);
}

TZipPartDevice::~TZipPartDevice() {
    if (FFile)
        zip_fclose(FFile);
}

qint64 TZipPartDevice::readData(char* data, qint64 maxSize) {
    if (!FFile || FExceeded || !FFailure.isEmpty())
        return -1;
    const zip_int64_t got = zip_fread(FFile, data, zip_uint64_t(maxSize));
    if (got < 0) {
        FFailure = QString::fromUtf8(zip_file_strerror(FFile));
        return -1;
    }
    FRead += got;
    // libzip unpacks a part past the size its headers state; a part that does so is damaged (a zip bomb that
    // claims a few kilobytes), and is not unpacked on up to the limit.
    if (FStatedBytes >= 0 && FRead > FStatedBytes) {
        FFailure = QStringLiteral("часть распаковывается больше, чем указано в архиве");
        return -1;
    }
    if (FRead > FMaxBytes) {
        FExceeded = true;
        return -1;
    }
    return got;
}
