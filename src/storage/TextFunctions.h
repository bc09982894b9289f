#pragma once

struct sqlite3;

// lower() and LIKE (with and without ESCAPE) of a connection fold text by TextFold's rule, so every filter,
// look-up and sort written in SQL, and the SQL console, treat Cyrillic as SQLite treats A to Z. The functions
// live only on the connection: nothing stored changes, and any other reader opens the file as before.
namespace TextFunctions {

void Register(sqlite3* db);

} // namespace TextFunctions
