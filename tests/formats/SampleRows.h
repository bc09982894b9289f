#pragma once

#include "MemoryRowSource.h"

#include <memory>

// Journal-like rows for the writer tests: Cyrillic and Latin titles of many lengths, characters that markup
// must escape, NULL authors and dates, ratings stored as text, a day no calendar shows, a long comment.
namespace SampleRows {
std::unique_ptr<TMemoryRowSource> Journal(int rows);
// The Julian day of a calendar date's midnight.
double Julian(const QDate& date);
} // namespace SampleRows
