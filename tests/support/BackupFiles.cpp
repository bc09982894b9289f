/*
 * Test helpers that list the copies in the backups folder beside a test database, count a table in
 * a copy, damage a copy's bytes and block the folder.
 */
#include "BackupFiles.h"

#include "FileBytes.h"
#include "storage/Backups.h"
#include "storage/DM.h"

#include <QDir>
#include <QTest>
#include <sqlite3.h>

namespace BackupFiles {

QList<TBackupEntry> Made(TConnection& db) {
    // As the user finds the folder a moment later: a copy still under check is waited for.
    if (TDM::Exists())
        TDM::Instance().BackupCheck.Wait();
    return TBackups(db).List();
}

QStringList Reasons(TConnection& db) {
    QStringList reasons;
    for (const TBackupEntry& entry : Made(db))
        reasons << entry.Reason;
    return reasons;
}

qint64 Count(const QString& path, const QString& table) {
    sqlite3* db = nullptr;
    qint64 count = -1;
    // A read-only handle of its own keeps the test's connection out of it; the handle is closed
    // even when open fails, as SQLite may return one then, and finalizing or closing a null
    // pointer does nothing.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql = QStringLiteral("SELECT count(*) FROM %1").arg(table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

bool Damage(const QString& path) {
    QByteArray bytes = FileBytes::Read(path);
    // Files of 4096 bytes or fewer are left unchanged; from offset 4196 on, every seventh byte is
    // overwritten with one value.
    if (bytes.size() <= 4096)
        return false;
    for (qsizetype i = 4096 + 100; i < bytes.size(); i += 7)
        bytes[i] = char(0x5a);
    return FileBytes::Write(path, bytes);
}

void Block(TConnection& db) {
    const QString folder = TBackups(db).Folder();
    QDir(folder).removeRecursively();
    QVERIFY(FileBytes::Write(folder, "no folder here"));
}

} // namespace BackupFiles
