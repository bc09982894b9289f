#include "formats/export/ReplaceFile.h"

#include "formats/export/ExportError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

TReplaceFile::TReplaceFile(const QString& target) : FTarget(target) {
    if (QFileInfo(target).isDir())
        throw EExportError(QStringLiteral("Cannot write %1: it is a folder").arg(target));
    QTemporaryFile temp(target + QStringLiteral(".XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open())
        throw EExportError(QStringLiteral("Cannot create a file beside %1: %2").arg(target, temp.errorString()));
    FTempPath = temp.fileName();
}

TReplaceFile::~TReplaceFile() {
    if (!FCommitted)
        QFile::remove(FTempPath);
}

void TReplaceFile::Commit() {
    // std::filesystem::rename replaces an existing file in one step on every platform, which QFile::rename does not.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(FTempPath.toStdU16String()),
                            std::filesystem::path(FTarget.toStdU16String()), error);
    if (error)
        throw EExportError(QStringLiteral("Cannot write %1: %2").arg(FTarget, QString::fromLocal8Bit(error.message())));
    FCommitted = true;
}
