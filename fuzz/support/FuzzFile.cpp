/*
 * Gives each fuzz input a file path: one temporary folder per process, made on first use, holds
 * the inputs by name, and any failure to make or write it aborts the run.
 */
#include "FuzzFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

QString TFuzzFile::Folder() {
    // Static, so the folder and its files live until the process exits, when the folder is
    // removed.
    static const QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "No scratch folder: %s\n", qPrintable(folder.errorString()));
        std::abort();
    }
    return folder.path();
}

QString TFuzzFile::Write(const uint8_t* data, size_t size, const QString& name) {
    const QString path = Folder() + QLatin1Char('/') + name;
    QFile file(path);
    // A scratch file that cannot be written would make every later input test nothing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "Cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        std::abort();
    }
    return path;
}
