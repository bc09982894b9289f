#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// A file written as a stream through QSaveFile: every write is checked, and the target changes only on Commit,
// so a failure leaves the old file whole. Data is gathered into large blocks before it goes to the file.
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

private:
    void Flush();
    [[noreturn]] void Fail() const;

    QSaveFile FFile;
    QByteArray FBuffer;
    qint64 FWritten = 0;
};
