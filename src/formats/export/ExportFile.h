#pragma once

#include "shell/SafeFile.h"

#include <QByteArray>
#include <QString>
#include <memory>

// A file written as a stream through TSafeFile: every write is checked, and the target changes only on Commit,
// once every byte reached the disk, so a failure leaves the old file whole. Data is gathered into large blocks
// before it goes to the file.
class TExportFile {
public:
    // Throws EExportError when the target is a folder or cannot be opened.
    explicit TExportFile(const QString& target);
    TExportFile(const TExportFile&) = delete;
    TExportFile& operator=(const TExportFile&) = delete;

    void Write(const QByteArray& bytes);
    void Write(const char* bytes, qsizetype size);
    qint64 Written() const { return FWritten; }
    void Commit();
    // Throws EExportError naming the target, for a failure on the way to it (a temporary file the data passes).
    [[noreturn]] void Refuse(const QString& reason) const;

private:
    void Flush();
    [[noreturn]] void Fail() const;

    QString FTarget;
    std::unique_ptr<TSafeFile> FFile;
    QByteArray FBuffer;
    qint64 FWritten = 0;
};
