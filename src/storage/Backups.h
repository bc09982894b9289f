#pragma once

#include "storage/BackupEntry.h"

#include <QList>
#include <QString>
#include <functional>

class TBackupCheck;
class TConnection;

// The folder "Backups" beside the database and the copies in it: making one (checked before it counts, older ones
// removed only after that), telling whether anything changed since the last one, and putting one back in place of
// the database. Reasons and the number to keep come from the caller. Given a check thread, the copies the user does
// not wait to see (before a bulk change, the daily one, one asked for in the backups window) are checked, renamed
// and rotated there; without one, and for Make and Restore, before the call returns.
class TBackups {
public:
    explicit TBackups(TConnection& db, TBackupCheck* check = nullptr);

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
    // The same, but only the copy itself is made before it returns; the check, the rename and the rotation follow
    // on the check thread, which reports the outcome. A copy that fails its check is removed with nothing else.
    QString Start(const QString& reason, int keep);
    // Start unless the database is as it was at the last checked copy, which then holds it already: returns "".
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
    // Tests damage or hold a finished copy (path of the unchecked file) just before its check, on its thread.
    void SetBeforeCheckForTests(std::function<void(const QString&)> hook) { FBeforeCheck = std::move(hook); }

private:
    // What a copy needs after SQLite wrote it; nothing in it refers to the connection.
    struct TFinish {
        QString Part;
        QString Path;
        QString Folder;
        int Keep = 0;
        QString Signature;
        std::function<void(const QString&)> BeforeCheck;
    };

    QString Begin(const QString& reason, int keep, bool inBackground);
    static QString Finish(const TFinish& finish);
    static QList<TBackupEntry> ListIn(const QString& folder);
    static void WriteSignature(const QString& folder, const QString& copyPath, const QString& signature);
    static void Rotate(const QString& folder, int keep, const QString& made);
    void WaitForCheck() const;
    QString DatabasePath() const;
    QString Signature() const;
    QString FreeName(const QString& reason) const;
    void RemoveLeftovers() const;
    void RemoveStaged() const;
    void EnsureFolder() const;

    TConnection& FDb;
    TBackupCheck* FCheck;
    std::function<QDateTime()> FClock;
    std::function<void(const QString&)> FBeforeCheck;
};
