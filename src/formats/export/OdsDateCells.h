#pragma once

#include "storage/DayTable.h"

#include <QByteArray>
#include <vector>

// What differs between one date cell of a column and the next: the bytes from the value to the text shown, kept
// by the day. A journal's million date cells fall on some tens of thousands of days in no order, so the days of
// a span around the first one are found by their place in an array, and their bytes lie side by side: a look-up
// touches two small arrays rather than a hash slot, a value and its heap block. Other days go to a table.
class TOdsDateCells {
public:
    // The day's bytes, or a null view when they are not kept; valid until the next Add.
    QByteArrayView Find(double day) const;
    void Add(double day, QByteArrayView bytes);

private:
    // Days either side of the first one kept by their place: about 180 years.
    static constexpr qint64 Span = 1 << 16;

    // The place of a whole day within the span, or -1.
    qint64 Place(double day) const;

    qint64 FFirstDay = 0;
    // By place: where the day's bytes start in FBytes, a length byte before them; 0 for a day not met.
    std::vector<quint32> FStarts;
    QByteArray FBytes;
    TDayTable<QByteArray> FOthers;
};
