#include "formats/export/ExportFile.h"

#include "formats/export/ExportError.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace {
constexpr qsizetype BlockSize = 1 << 20;

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}
} // namespace

TExportFile::TExportFile(const QString& target) : FTarget(target) {
    if (QFileInfo(target).isDir())
        throw EExportError(QStringLiteral("Не удалось записать файл «%1»: на его месте папка").arg(Shown(target)));
    // The writers promise EExportError; TSafeFile's own error already names the file.
    try {
        FFile = std::make_unique<TSafeFile>(target);
    } catch (const EFileError& e) {
        throw EExportError(e.message());
    }
    FBuffer.reserve(BlockSize);
}

void TExportFile::Write(const QByteArray& bytes) {
    Write(bytes.constData(), bytes.size());
}

void TExportFile::Write(const char* bytes, qsizetype size) {
    FBuffer.append(bytes, size);
    FWritten += size;
    if (FBuffer.size() >= BlockSize)
        Flush();
}

void TExportFile::Commit() {
    Flush();
    try {
        FFile->Commit();
    } catch (const EFileError& e) {
        throw EExportError(e.message());
    }
}

void TExportFile::Flush() {
    if (FBuffer.isEmpty())
        return;
    errno = 0;
    if (FFile->Device().write(FBuffer) != FBuffer.size())
        Fail();
    FBuffer.resize(0);
}

void TExportFile::Fail() const {
    Refuse(FFile->DeviceError());
}

void TExportFile::Refuse(const QString& reason) const {
    throw EExportError(QStringLiteral("Не удалось записать файл «%1»: %2").arg(Shown(FTarget), reason));
}
