#pragma once

#include <QString>

class TConnection;

// The book details of another database file of the program, carried to the books they became here. A book that
// has details here keeps them and gains only those it lacks. Files without details (made before them, or by
// another reader of the schema) give nothing.
namespace ImportBookDetails {

// Runs inside the caller's transaction; returns how many books here gained details. The source is read as
// untrusted input (read-only, no code of the file runs); its values are checked as the editors check them and a
// value that fails is left out. Throws EImportError naming the file when it cannot be read.
// The books' mapping is the import's table of source to library books, filled before this runs.
int Run(const QString& sourcePath, TConnection& db);

} // namespace ImportBookDetails
