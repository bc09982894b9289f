#pragma once

#include <QSaveFile>
#include <QString>

// A file the program rewrites as a whole (config.ini, list files, exports): written into a temporary file beside
// it and moved into place only when every byte reached the disk. A failed write (a full disk, say) leaves the old
// file whole and no temporary file behind, and is raised as EFileError naming the file.
// QSaveFile alone is not enough: a write that fails while its buffer is flushed on commit still replaces the file.
class TSafeFile {
public:
    // Throws EFileError when the temporary file cannot be made (a missing or read-only folder).
    explicit TSafeFile(const QString& path);

    QIODevice& Device() { return FFile; }
    // Why the last operation on the device failed, in Russian; read it at once, while errno still holds.
    QString DeviceError() const;
    // Puts the file in place; throws EFileError, leaving the old file, when anything written was lost.
    void Commit();

    // The whole file at once.
    static void Write(const QString& path, const QByteArray& bytes);

private:
    [[noreturn]] void Fail(const QString& reason);

    QSaveFile FFile;
};
