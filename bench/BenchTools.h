#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace BenchTools {
// The library file and the run count (default 5) from "PROGRAM LIBRARY.sqlite [runs]"; false after printing
// the usage when the file is missing.
bool ReadArguments(const QStringList& args, QString& file, int& runs);
// Median wall time in milliseconds of runs calls.
double MedianMs(int runs, const std::function<void()>& body);
// Resident set size now and at its peak, in MiB (from /proc/self/status).
double ResidentMiB();
double PeakResidentMiB();
// Median time in ms for the sqlite3 shell to run sql on file with its output thrown away; -1 without a shell.
double ShellMedianMs(int runs, const QString& file, const QString& sql);
} // namespace BenchTools
