#pragma once

#include <QString>

// For libraries that write a file by name: they write a temporary file beside the target, which replaces the
// target only once it is complete, so a failure leaves the old file whole and no half-written file behind.
class TReplaceFile {
public:
    // Throws EExportError when the target is a folder or the temporary file cannot be made.
    explicit TReplaceFile(const QString& target);
    ~TReplaceFile();
    TReplaceFile(const TReplaceFile&) = delete;
    TReplaceFile& operator=(const TReplaceFile&) = delete;

    const QString& TempPath() const { return FTempPath; }
    // Syncs the temporary file to the disk and moves it over the target; throws EExportError when it cannot.
    void Commit();

private:
    void Sync() const;

    QString FTarget;
    QString FTempPath;
    bool FCommitted = false;
};
