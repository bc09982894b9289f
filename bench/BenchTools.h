#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

struct sqlite3;
class TConnection;

namespace BenchTools {
// The library file (made absolute) and the run count (default 5) from "PROGRAM LIBRARY.sqlite [runs]"; false
// after printing the usage when no file is named or the named file does not exist.
bool ReadArguments(const QStringList& args, QString& file, int& runs);
// Median wall time in milliseconds of runs calls.
double MedianMs(int runs, const std::function<void()>& body);
// Processor time this process has used so far (user and system), in ms: on the shared machine the wall time
// mostly tells how long the process waited for a core.
double ProcessorMs();
// Median wall and processor times in ms of runs calls, each median taken on its own.
struct TTimes {
    double Wall = -1;
    double Processor = -1;
};
TTimes MedianTimes(int runs, const std::function<void()>& body);
// Resident set size now and at its peak, in MiB (from /proc/self/status).
double ResidentMiB();
double PeakResidentMiB();
// Median time in ms for SQLite in this process to prepare sql and step through its rows, on its own read-only
// connection with the program's cache settings; -1 when the file cannot be opened. With givingBackCache, each run
// ends as the program's large reads do: SQLite's page cache is released and the allocator trimmed.
double SQLiteSteppingMs(int runs, const QString& file, const QString& sql, bool givingBackCache = false);
// The same stepping that also asks SQLite for every cell's value, the least any reader that keeps the rows must do.
double SQLiteReadingValuesMs(int runs, const QString& file, const QString& sql);
// Median time in ms for the sqlite3 shell, with the program's cache settings, to run sql on file with its output thrown
// away; -1 without a shell.
double ShellMedianMs(int runs, const QString& file, const QString& sql);
// The median of times already taken (in any unit); 0 for none.
double MedianOf(std::vector<double> values);
// Copies a library file for a bench to work on, so the file named is never changed; false after saying why.
bool CopyLibrary(const QString& library, const QString& target);
// Median time in ms of SQLite's online backup of source's main database into a new file at target, in one step,
// neither flushed nor checked: the least any copy of a database in use costs in this process.
double SQLiteBackupMs(int runs, sqlite3* source, const QString& target);
// The machine's load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them; the machine is shared.
QString LoadAverage();

// The fields of Lists_move (title, surname, name, patronymic, rating, comment) of book number row as the import
// benchmarks read them: a title, most with a full author, a rating (some with a half), a comment on every third.
using TImportRow = std::array<QString, 6>;
TImportRow ImportBookRow(int row);
// The first rows of them in UTF-8, ready to bind.
std::vector<std::array<QByteArray, 6>> ReadyImportRows(int rows);
// Opens db on path with the spreadsheet import's staging table Lists_move.
void CreateListsMove(TConnection& db, const QString& path);
// SQLite alone: the rows, ready-made, into an emptied Lists_move through one prepared statement, committed.
void InsertReadyRows(TConnection& db, const std::vector<std::array<QByteArray, 6>>& rows);
// The first value of a query's first row, as an integer.
int Scalar(TConnection& db, const QString& sql);
} // namespace BenchTools
