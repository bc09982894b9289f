#pragma once

#include "formats/export/GoodreadsRowRec.h"

#include <QList>

class TDataSet;

// The rows of a list window's data set as Goodreads lines, by the fields the set has: a journal (StartDate,
// EndDate) gives one line a reading, on shelf "read" or, begun and not ended, "currently-reading"; plans (WLName,
// AddDate) give shelf "to-read"; a library gives its books on no shelf. Authors are read by AuthorID, so a name
// keeps its parts.
namespace GoodreadsRows {

QList<GoodreadsRowRec> Of(TDataSet& rows);

} // namespace GoodreadsRows
