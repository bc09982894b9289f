#include "shell/SafeFile.h"

#include "storage/TomeError.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <unistd.h>

TSafeFile::TSafeFile(const QString& path) : FFile(path) {
    if (!FFile.open(QIODevice::WriteOnly))
        Fail(FFile.errorString());
}

void TSafeFile::Fail(const QString& reason) {
    FFile.cancelWriting();
    throw EFileError(
        QStringLiteral("Не удалось записать файл «%1»: %2").arg(QDir::toNativeSeparators(FFile.fileName()), reason));
}

void TSafeFile::Commit() {
    if (!FFile.flush() || FFile.error() != QFileDevice::NoError)
        Fail(FFile.errorString());
    // A file system may take the bytes and only find at the sync that it has no room for them.
    if (::fsync(FFile.handle()) != 0)
        Fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!FFile.commit())
        Fail(FFile.errorString());
}

void TSafeFile::Write(const QString& path, const QByteArray& bytes) {
    TSafeFile file(path);
    if (file.Device().write(bytes) != bytes.size())
        file.Fail(file.FFile.errorString());
    file.Commit();
}
