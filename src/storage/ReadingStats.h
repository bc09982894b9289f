#pragma once

#include "storage/ReadingFigures.h"

#include <QList>
#include <QString>

class TConnection;

// The reading figures of the statistics window, counted by SQLite over the journal: the stored Julian days,
// the days between start and end and the authors are counted per distinct value inside the database (CountBy),
// so only the counts reach the program, never the journal's rows.
namespace ReadingStats {

constexpr int TopAuthorCount = 5;
constexpr int ReadingShown = 3;

TReadingFigures Read(TConnection& db);

// The query texts, as they are run. A usable date is a Julian day of the years 1 to 9999, the days a date of the
// program can hold; anything else in a date column (NULL, a text) counts as no date.
// One pass over the journal: "Days" counts the finished entries by the day number (JDN) of their end, and the
// others under -1 (in progress) and -2 (no date); "Pace" counts the entries with both dates by whole days from
// start to end.
QString JournalSQL();
// The pages of the finished entries' books by year of the end, for the books whose pages are known.
QString PagesSQL();
// The finished entries counted by the author of their book.
QString AuthorCountsSQL();
// Names of the authors whose ROWIDs are in the JSON array bound to :ids, in name order.
QString AuthorNamesSQL();
QString ReadingSQL();

} // namespace ReadingStats
