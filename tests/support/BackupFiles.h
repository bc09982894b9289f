#pragma once

#include "storage/BackupEntry.h"

#include <QList>
#include <QString>

class TConnection;

// What the backups folder beside a test's database holds, for the tests of the changes that copy it first.
namespace BackupFiles {

// The copies, newest first, once the data module's check thread is done.
QList<TBackupEntry> Made(TConnection& db);
// The reasons of the copies, newest first.
QStringList Reasons(TConnection& db);
// SELECT count(*) of a table in a file, read through a connection of its own; -1 when it cannot be read.
qint64 Count(const QString& path, const QString& table);
// Puts a file where the backups folder should be, so that no copy can be made.
void Block(TConnection& db);
// Writes garbage over every page after the first, the header left whole, as a failing disk might; false when the
// file is too small to hold the tables or cannot be rewritten. Safe on any thread.
bool Damage(const QString& path);

} // namespace BackupFiles
