#pragma once

#include "storage/ReadingFigures.h"

#include <QString>

class TConnection;

// The reading figures of the statistics window, read from the journal by grouping queries on the stored Julian
// days: only the groups reach the program, never the journal's rows.
namespace ReadingStats {

constexpr int TopAuthorCount = 5;
constexpr int ReadingShown = 3;

TReadingFigures Read(TConnection& db);

// The query texts, as they are run. A usable date is a Julian day of the years 1 to 9999, the days a date of the
// program can hold; anything else in a date column (NULL, a text) counts as no date.
// Finished entries by end date, grouped by day and then by year and month; and the entries in progress and
// without dates, as kinds 1 and 2.
QString JournalSQL();
// Days from start to end of the finished entries that have both dates, grouped by the number of days.
QString PaceSQL();
QString TopAuthorsSQL();
QString ReadingSQL();

} // namespace ReadingStats
