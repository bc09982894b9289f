#include "formats/export/ExportFile.h"

#include "formats/export/ExportError.h"

#include <QFileInfo>

namespace {
constexpr qsizetype BlockSize = 1 << 20;
}

TExportFile::TExportFile(const QString& target) : FFile(target) {
    if (QFileInfo(target).isDir())
        throw EExportError(QStringLiteral("Cannot write %1: it is a folder").arg(target));
    if (!FFile.open(QIODevice::WriteOnly))
        Fail();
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
    if (!FFile.commit())
        Fail();
}

void TExportFile::Flush() {
    if (FBuffer.isEmpty())
        return;
    if (FFile.write(FBuffer) != FBuffer.size())
        Fail();
    FBuffer.resize(0);
}

void TExportFile::Fail() const {
    throw EExportError(QStringLiteral("Cannot write %1: %2").arg(FFile.fileName(), FFile.errorString()));
}
