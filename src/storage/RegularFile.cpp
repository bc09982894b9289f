/*
 * Tells whether a path names an ordinary file and, when it does not, what kind of thing it names.
 * RefusalText puts that word into the message the readers show. On Unix the type comes from stat,
 * elsewhere from QFileInfo.
 */
#include "storage/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

QString RegularFile::Refusal(const QString& path) {
#ifdef Q_OS_UNIX
    // stat, not lstat: a link to an ordinary file is read as that file.
    struct stat status {};
    // A failed stat, as for a path that does not exist, gives an empty refusal, the same answer as
    // for an ordinary file.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    if (S_ISREG(status.st_mode))
        return QString();
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("папка");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("именованный канал (FIFO)");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("устройство");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("сокет");
    return QStringLiteral("особый файл");
#else
    const QFileInfo info(path);
    // Without stat, anything that exists and is neither a file nor a directory gets the general
    // word.
    if (!info.exists() || info.isFile())
        return QString();
    return info.isDir() ? QStringLiteral("папка") : QStringLiteral("особый файл");
#endif
}

QString RegularFile::RefusalText(const QString& path, const QString& refusal) {
    return QStringLiteral("Файл «%1» не прочитан: это %2, а не обычный файл.")
        .arg(QDir::toNativeSeparators(path), refusal);
}
