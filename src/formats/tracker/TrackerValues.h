#pragma once

#include "storage/TrackerRecords.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The values of the reading services' exports turned into the library's: dates, ranges of dates, ratings and
// author names. A value that cannot be read gives no result, and the row is skipped with a reason.
namespace TrackerValues {

// "2023/01/20" or "2023-01-20"; an empty text is a valid date not given (an invalid QDate).
std::optional<QDate> Date(const QString& text);
// StoryGraph's "Dates Read": "2023/01/05-2023/01/20, 2024/03/01-2024/03/09"; a range may lack either end, and a
// lone date is the day the reading ended.
std::optional<QList<TrackerReadingRec>> Ranges(const QString& text);
// Goodreads' "My Rating": a whole number 0 to 5, 0 meaning none ("").
std::optional<QString> WholeRating(const QString& text);
// StoryGraph's "Star Rating": 0 to 5 in quarter stars, a decimal point or comma; "4,25", "4", "" for none.
std::optional<QString> StarRating(const QString& text);

struct TName {
    QString LName;
    QString FName;
};
// "Herbert, Frank" (surname first, Goodreads' "Author l-f").
TName SurnameFirst(const QString& text);
// "Frank Herbert": the last word is the surname, a one-word name is a surname.
TName SurnameLast(const QString& text);
// The first of several authors separated by commas.
QString FirstAuthor(const QString& text);

} // namespace TrackerValues
