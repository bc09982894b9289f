#pragma once

#include <QString>

// Asked before every change that touches many rows at once (imports, deleting an author with books, a plans list,
// several records, the SQL console's writing statements), so that no such change can lose a library.
namespace BackupGuard {

// Reasons of the copies, as they read in the copy's name.
inline QString BeforeImport() {
    return QStringLiteral("перед импортом");
}
inline QString BeforeAuthorDelete() {
    return QStringLiteral("перед удалением автора");
}
inline QString BeforePlansListDelete() {
    return QStringLiteral("перед удалением списка планов");
}
inline QString BeforeListDelete() {
    return QStringLiteral("перед удалением списка");
}
inline QString BeforeRecordsDelete() {
    return QStringLiteral("перед удалением записей");
}
inline QString BeforeSQL() {
    return QStringLiteral("перед командой SQL");
}

// Makes a copy of the database unless automatic copies are off or nothing changed since the last one. When no
// copy can be made the user learns why and chooses: go on without a copy, or stop (the default). Returns whether
// the change may go on.
bool Before(const QString& reason);
// The same before a file is deleted (a saved book list): the database is copied and so is the file.
bool BeforeFileDelete(const QString& path, const QString& reason);

} // namespace BackupGuard
