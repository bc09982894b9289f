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

    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
    void Write(const char* bytes, qsizetype size);
    // Room for size bytes at the end of the block, for a writer that puts its bytes there itself rather than
    // through a buffer of its own; Keep then takes what it put, up to end.
    char* Room(qsizetype size) {
        if (FCapacity - FUsed < size)
            MakeRoom(size);
        return FBlock.get() + FUsed;
    }
    void Keep(const char* end) {
        const qsizetype used = end - FBlock.get();
        FWritten += used - FUsed;
        FUsed = used;
    }
    qint64 Written() const { return FWritten; }
    void Commit();
    // Throws EExportError naming the target, for a failure on the way to it (a temporary file the data passes).
    [[noreturn]] void Refuse(const QString& reason) const;

private:
    void MakeRoom(qsizetype size);
    void Flush();
    void WriteDevice(const char* bytes, qsizetype size);
    [[noreturn]] void Fail() const;

    QString FTarget;
    std::unique_ptr<TSafeFile> FFile;
    std::unique_ptr<char[]> FBlock;
    qsizetype FCapacity = 0;
    qsizetype FUsed = 0;
    qint64 FWritten = 0;
};
