#pragma once

#include "formats/tracker/TrackerSkip.h"
#include "storage/TrackerRecords.h"

#include <QList>
#include <QString>

class TWorkbook;

// A reading service's export read as the library sees it. The header row tells Goodreads from StoryGraph; each
// further row becomes a book with its first author, rating and comment, its readings and its plans:
// - Goodreads "read": one reading ending on Date Read (none given: undated); "currently-reading": one started on
//   Date Added; every other exclusive shelf ("to-read", a shelf of the reader's own): a plan on a list of that name
//   dated Date Added.
// - StoryGraph "read": one reading per range of Dates Read, or one ending on Last Date Read; "currently-reading":
//   its open range, or one started on Date Added; every other status, "did-not-finish" among them, a plan on a list
//   of that name, so an abandoned book is kept but never counted as read.
// - A Read Count above the readings found adds undated readings up to it: the journal keeps one row a reading.
// A row without a title, with a date or rating that cannot be read, or with a value beyond the bounds is skipped
// and named with its line and reason.
namespace TrackerMapping {

enum class TKind { Goodreads, StoryGraph };

struct TResult {
    TKind Kind = TKind::Goodreads;
    QList<TrackerBookRec> Books;
    QList<TrackerSkipRec> Skipped;
};

// The longest title or name and the longest comment taken, in UTF-8 bytes.
constexpr int MaxNameBytes = 64 * 1024;
constexpr int MaxCommentBytes = 1024 * 1024;
// More readings of one book than anyone has: a larger count is taken for a damaged value.
constexpr int MaxReadCount = 1000;

// Throws ETrackerError naming the file and the expected columns when the header is of neither service.
TResult Map(const TWorkbook& book);
QString KindName(TKind kind);

} // namespace TrackerMapping
