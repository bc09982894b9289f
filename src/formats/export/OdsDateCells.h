#pragma once

#include "formats/export/OdsBuffer.h"
#include "storage/DayTable.h"

#include <QByteArray>
#include <vector>

// A date column's cells of content.xml, kept by their day. A journal's million date cells fall on some tens of
// thousands of days in no order, and the writing of each cell waits for its look-up: the days of a span around
// the first one sit in one array by their place, each in a slot of half a cache line holding its ISO date and
// its text, so a look-up reads one line at most. Other days, and texts too long for a slot, go to a table.
class TOdsDateCells {
public:
    // Writes the day's cell when it is kept; false when it is not.
    bool Write(TOdsBuffer& out, double day) const;
    // Keeps the day's cell, made of its value as an ISO date and its text as shown (escaped), and writes it.
    void Add(TOdsBuffer& out, double day, QByteArrayView iso, QByteArrayView shown);

private:
    struct alignas(32) TSlot {
        static constexpr int IsoSize = 10;
        static constexpr int MaxShown = 32 - 1 - IsoSize;
        // The length of the text; above MaxShown for a day not kept.
        uchar Shown = MaxShown + 1;
        char Iso[IsoSize];
        char Text[MaxShown];
    };
    // Days either side of the first one kept by their place: about 180 years.
    static constexpr qint64 Span = 1 << 16;

    // The place of a whole day within the span, or -1.
    qint64 Place(double day) const;

    qint64 FFirstDay = 0;
    std::vector<TSlot> FSlots;
    // Whole cells.
    TDayTable<QByteArray> FOthers;
};
