#pragma once

#include <QString>

// Files the program reads whole (a database to import, a spreadsheet, a report template, config.ini, a list) must
// be ordinary files: opening a named pipe waits for a writer that never comes, and a device such as /dev/zero
// never ends. The one check every reader makes before it opens its file.
namespace RegularFile {

// Empty when the path names an ordinary file (or a link to one); otherwise what it names instead, in words that
// follow "это": "папка", "именованный канал (FIFO)", "устройство"… A path that does not exist is no concern here.
QString Refusal(const QString& path);

// "Файл «path» не прочитан: это <refusal>, а не обычный файл." for the readers' own errors.
QString RefusalText(const QString& path, const QString& refusal);

} // namespace RegularFile
