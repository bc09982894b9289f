#include "formats/export/ExportFile.h"

#include "formats/export/ExportError.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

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
    FBlock.reset(new char[BlockSize]);
    FCapacity = BlockSize;
}

void TExportFile::Write(const char* bytes, qsizetype size) {
    if (FCapacity - FUsed < size) {
        Flush();
        // A piece larger than the block goes to the file as it is rather than through a larger block.
        if (size > FCapacity) {
            WriteDevice(bytes, size);
            FWritten += size;
            return;
        }
    }
    std::memcpy(FBlock.get() + FUsed, bytes, size_t(size));
    FUsed += size;
    FWritten += size;
}

void TExportFile::MakeRoom(qsizetype size) {
    Flush();
    // One very long cell widens the block for itself only; the next block is the usual size again.
    if (size > FCapacity || (size <= BlockSize && FCapacity > BlockSize)) {
        FCapacity = std::max(size, BlockSize);
        FBlock.reset(new char[size_t(FCapacity)]);
    }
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
    if (FUsed == 0)
        return;
    WriteDevice(FBlock.get(), FUsed);
    FUsed = 0;
}

void TExportFile::WriteDevice(const char* bytes, qsizetype size) {
    errno = 0;
    if (FFile->Device().write(bytes, size) != size)
        Fail();
}

void TExportFile::Fail() const {
    Refuse(FFile->DeviceError());
}

void TExportFile::Refuse(const QString& reason) const {
    throw EExportError(QStringLiteral("Не удалось записать файл «%1»: %2").arg(Shown(FTarget), reason));
}
