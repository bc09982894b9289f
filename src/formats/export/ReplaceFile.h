#pragma once

#include <QString>

// For libraries that write a file by name: they write a temporary file beside the target, which replaces the
// target only once it is complete, so a failure leaves the old file whole and no half-written file behind.
// The temporary file is hidden and carries the writing process's id in its name, so one left by a process that
// was killed is removed by the next export into the same folder. It is created with the permissions of the file
// it replaces, or for a new file those the user's umask gives.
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

    // Removes the temporary files in the folder whose process is gone (a libzip temporary of one included).
    static void RemoveStale(const QString& folder);
    // What every temporary file's name holds, before the process id.
    static constexpr const char* TempMark = "~tomelog-";

private:
    void Create();
    void KeepTargetMode(int fd) const;
    void Sync() const;

    QString FTarget;
    QString FTempPath;
    bool FCommitted = false;
};
