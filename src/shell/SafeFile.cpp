/*
 * Writes a file through QSaveFile, clearing errno before each step so that a failure's reason can
 * include the system error that step left. Fail cancels the save before throwing, so the temporary
 * file is discarded and the old file stays in place.
 */
#include "shell/SafeFile.h"

#include "storage/SystemErrorText.h"
#include "storage/TomeError.h"

#include <QDir>
#include <cerrno>
#include <unistd.h>

TSafeFile::TSafeFile(const QString& path) : FFile(path) {
    errno = 0;
    if (!FFile.open(QIODevice::WriteOnly))
        Fail(DeviceError());
}

QString TSafeFile::DeviceError() const {
    // errno is copied first, before errorString or any other call can change it.
    const int saved = errno;
    return SystemErrorText::FromFileError(FFile.errorString(), saved);
}

void TSafeFile::Fail(const QString& reason) {
    FFile.cancelWriting();
    throw EFileError(
        QStringLiteral("Не удалось записать файл «%1»: %2").arg(QDir::toNativeSeparators(FFile.fileName()), reason));
}

void TSafeFile::Commit() {
    errno = 0;
    if (!FFile.flush() || FFile.error() != QFileDevice::NoError)
        Fail(DeviceError());
    // A file system may take the bytes and only find at the sync that it has no room for them.
    if (::fsync(FFile.handle()) != 0)
        Fail(SystemErrorText::Errno(errno));
    // Cleared again so that a failure of commit, which does the rename, reports its own error and
    // not the sync's.
    errno = 0;
    if (!FFile.commit())
        Fail(DeviceError());
}

void TSafeFile::Write(const QString& path, const QByteArray& bytes) {
    TSafeFile file(path);
    errno = 0;
    if (file.Device().write(bytes) != bytes.size())
        file.Fail(file.DeviceError());
    file.Commit();
}
