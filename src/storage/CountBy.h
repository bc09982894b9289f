#pragma once

#include <QMap>
#include <QString>

struct sqlite3;

// CountBy(key): an aggregate SQL function that counts the rows of each distinct integer key, NULL keys left out.
// It does what "SELECT key, COUNT(*) ... GROUP BY key" does, in one pass and without sorting the rows first: on a
// journal of 100,000 entries SQLite's GROUP BY spends most of its time in that sort. Its result is one text,
// "key:count key:count ..." in no particular order, "" when no key was counted.
namespace CountBy {

// Makes the function known to the connection; registering again replaces it.
void Register(sqlite3* db);
// The counts of a CountBy result, by key.
QMap<qint64, int> Parse(const QString& text);

} // namespace CountBy
