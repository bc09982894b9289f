#pragma once

#include <QString>
#include <functional>

struct sqlite3;

// Copies of a database file made with SQLite's online backup, so a file in use is copied as one consistent state,
// and the checks a copy must pass before anyone relies on it. No folder policy here: see TBackups.
namespace BackupCopy {

// What a copy holds, for the list of copies.
struct TContents {
    qint64 Books = 0;
    qint64 Journal = 0;
};

// Pages copied per step: small enough that a caller can repaint between steps, large enough to cost nothing.
constexpr int PagesPerStep = 4096;

// Whether a copy is forced to the disk before Copy returns, or later by the caller (with SyncFile, off the
// interface thread).
enum class Flush { Now, Later };

// Copies the main database of source into a new file at target (which must not exist) and flushes it to the disk.
// progress, when given, gets the remaining and total pages after each step. Throws EBackupError naming target; a
// failed copy leaves no file behind.
void Copy(sqlite3* source, const QString& target, const std::function<void(int, int)>& progress = {},
          Flush flush = Flush::Now);
// The same from a file: opened read-only, never changed.
void CopyFile(const QString& source, const QString& target);
// Empty when the file is a sound database of this program: integrity_check passes and the four tables are there.
// Otherwise why not, in Russian, naming the file.
QString Check(const QString& path);
// Counts the books and journal entries of a checked copy; throws EBackupError when it cannot be read.
TContents Contents(const QString& path);
// Forces a file, and the folder entry of a file just renamed, to the disk.
void SyncFile(const QString& path);
void SyncFolder(const QString& folder);

} // namespace BackupCopy
