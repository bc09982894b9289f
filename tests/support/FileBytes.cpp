/*
 * Whole-file helpers on QFile: Write succeeds only when every byte was written, and Read gives an
 * empty array when the file cannot be opened.
 */
#include "FileBytes.h"

#include <QFile>

namespace FileBytes {

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace FileBytes
