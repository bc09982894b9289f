#include "formats/export/ReplaceFile.h"

#include "formats/export/ExportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const QString& target, const QString& reason) {
    throw EExportError(
        QStringLiteral("Не удалось записать файл «%1»: %2").arg(QDir::toNativeSeparators(target), reason));
}

} // namespace

TReplaceFile::TReplaceFile(const QString& target) : FTarget(target) {
    if (QFileInfo(target).isDir())
        Fail(target, QStringLiteral("на его месте папка"));
    QTemporaryFile temp(target + QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open())
        Fail(target, QStringLiteral("не удалось создать временный файл рядом с ним (%1)").arg(temp.errorString()));
    FTempPath = temp.fileName();
}

TReplaceFile::~TReplaceFile() {
    if (!FCommitted)
        QFile::remove(FTempPath);
}

void TReplaceFile::Commit() {
    Sync();
    // std::filesystem::rename replaces an existing file in one step on every platform, which QFile::rename does not.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(FTempPath.toStdU16String()),
                            std::filesystem::path(FTarget.toStdU16String()), error);
    if (error)
        Fail(FTarget, QString::fromLocal8Bit(error.message()));
    FCommitted = true;
}

void TReplaceFile::Sync() const {
    // A file system may take the bytes and only find at the sync that it has no room for them; the old file must
    // not be replaced by one that never fully reached the disk.
    QFile file(FTempPath);
    if (!file.open(QIODevice::ReadWrite))
        Fail(FTarget, file.errorString());
    if (::fsync(file.handle()) != 0)
        Fail(FTarget, QString::fromLocal8Bit(std::strerror(errno)));
}
