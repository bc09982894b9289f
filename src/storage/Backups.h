#pragma once

#include "storage/BackupEntry.h"

#include <QList>
#include <QString>
#include <functional>

class TConnection;

// The folder "Backups" beside the database and the copies in it: making one (checked before it counts, older ones
// removed only after that), telling whether anything changed since the last one, and putting one back in place of
// the database. Reasons and the number to keep come from the caller.
class TBackups {
public:
    explicit TBackups(TConnection& db);

    // Reasons of the copies the program makes.
    static QString Daily() { return QStringLiteral("ежедневная"); }
    static QString Manual() { return QStringLiteral("вручную"); }
    static QString BeforeRestore() { return QStringLiteral("перед восстановлением"); }

    static QString FolderOf(const QString& databasePath);
    QString Folder() const;
    // The copies, newest first; files whose names are not a copy's are left out.
    QList<TBackupEntry> List() const;

    // Makes a checked copy named by the time and reason, then keeps only the newest keep copies (0: removes none).
    // Returns its path; throws EBackupError, having removed nothing, when the copy cannot be made.
    QString Make(const QString& reason, int keep);
    // The same unless the database is as it was at the last copy, which then holds it already: returns "".
    QString MakeIfChanged(const QString& reason, int keep);
    // At start-up: a copy unless keep is 0, one was made today or nothing changed since the last. Returns its path.
    QString MakeDaily(int keep);
    // Whether the database file is as it was when the last copy was made, and that copy is still there.
    bool Unchanged() const;

    // Puts the copy at path in place of the database and reopens the connection; the current database is copied
    // first ("перед восстановлением"), whose path is returned. A copy that fails its check is refused by name.
    // The swap is one rename: killed at any moment, the program finds either the old or the restored file.
    QString Restore(const QString& path, int keep);

    // Keeps a copy of a file the user deletes (a saved book list) in the folder's "Lists", named by the time and
    // the file's name. Returns its path; throws EBackupError naming the file.
    QString KeepFile(const QString& path);

    // Tests set the clock that names the copies.
    void SetClock(std::function<QDateTime()> clock) { FClock = std::move(clock); }

private:
    QString DatabasePath() const;
    QString Signature() const;
    QString FreeName(const QString& reason) const;
    void WriteSignature(const QString& copyPath) const;
    void Rotate(int keep, const QString& made) const;
    void RemoveLeftovers() const;
    void RemoveStaged() const;
    void EnsureFolder() const;

    TConnection& FDb;
    std::function<QDateTime()> FClock;
};
