#include "formats/export/ReplaceFile.h"

#include "formats/export/ExportError.h"
#include "storage/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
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
    RemoveStale(QFileInfo(target).absolutePath());
    Create();
}

void TReplaceFile::Create() {
    const QFileInfo target(FTarget);
    const QString stem = QLatin1Char('.') + target.fileName() + QLatin1Char('.') + QLatin1String(TempMark) +
                         QString::number(getpid()) + QLatin1Char('-');
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = target.absoluteDir().filePath(
            stem + QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFF, 36));
        // Mode 0666 lets the umask decide, as for every other file the user makes.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            KeepTargetMode(fd);
            ::close(fd);
            FTempPath = path;
            return;
        }
        if (errno != EEXIST)
            Fail(FTarget, QStringLiteral("не удалось создать временный файл рядом с ним (%1)")
                              .arg(SystemErrorText::Errno(errno)));
    }
    Fail(FTarget, QStringLiteral("не удалось подобрать имя временного файла рядом с ним"));
}

// A file written over keeps its permissions, as QSaveFile keeps them for the other writers.
void TReplaceFile::KeepTargetMode(int fd) const {
    struct stat status {};
    if (::stat(QFile::encodeName(FTarget).constData(), &status) == 0 && S_ISREG(status.st_mode))
        ::fchmod(fd, status.st_mode & 07777);
}

void TReplaceFile::RemoveStale(const QString& folder) {
    const QDir dir(folder);
    const QString mark = QLatin1String(TempMark);
    const QStringList names =
        dir.entryList({QStringLiteral(".*") + mark + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const qsizetype from = name.lastIndexOf(mark) + mark.size();
        const qsizetype to = name.indexOf(QLatin1Char('-'), from);
        bool ok = false;
        const pid_t pid = pid_t(name.mid(from, to - from).toLongLong(&ok));
        // A process that is still there may still be writing it; one that is gone left it behind.
        if (ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            QFile::remove(dir.filePath(name));
    }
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
        Fail(FTarget, SystemErrorText::Errno(error.value()));
    FCommitted = true;
}

void TReplaceFile::Sync() const {
    // A file system may take the bytes and only find at the sync that it has no room for them; the old file must
    // not be replaced by one that never fully reached the disk.
    QFile file(FTempPath);
    errno = 0;
    if (!file.open(QIODevice::ReadWrite))
        Fail(FTarget, SystemErrorText::FromFileError(file.errorString(), errno));
    if (::fsync(file.handle()) != 0)
        Fail(FTarget, SystemErrorText::Errno(errno));
}
