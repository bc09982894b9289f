/*
 * Keeps a date column's cells by day and writes them. Add puts a whole day near the first day
 * added into a slot holding its ISO date and shown text, or else stores the complete cell in
 * FOthers, and then writes it. Write looks the day up the same way and copies a slot's pieces
 * between the fixed tags.
 */
#include "formats/export/OdsDateCells.h"

#include <cmath>

namespace {

const char DateOpen[] = "<table:table-cell table:style-name=\"ceDate\" office:value-type=\"date\" office:date-value=\"";
const char TextOpen[] = "\"><text:p>";
const char CellClose[] = "</text:p></table:table-cell>";

} // namespace

qint64 TOdsDateCells::Place(double day) const {
    if (FSlots.empty())
        return -1;
    const double place = day - double(FFirstDay);
    // The negated test also turns away NaN, and a day such as 45000.5 fails the trunc check.
    if (!(place >= 0 && place < double(Span)) || place != std::trunc(place))
        return -1;
    return qint64(place);
}

bool TOdsDateCells::Write(TOdsBuffer& out, double day) const {
    const qint64 place = Place(day);
    if (place < 0) {
        const QByteArray* kept = FOthers.Find(day);
        if (kept)
            out.Append(*kept);
        return kept;
    }
    const TSlot& slot = FSlots[size_t(place)];
    if (slot.Shown > TSlot::MaxShown)
        return false;
    // Sized from the whole tag arrays and the whole slot, which is at least as many bytes as are
    // put.
    char* at = out.Room(qsizetype(sizeof DateOpen + sizeof slot + sizeof TextOpen + sizeof CellClose));
    at = Put(at, DateOpen);
    at = Put(at, QByteArrayView(slot.Iso, TSlot::IsoSize));
    at = Put(at, TextOpen);
    at = Put(at, QByteArrayView(slot.Text, slot.Shown));
    out.Advance(Put(at, CellClose));
    return true;
}

void TOdsDateCells::Add(TOdsBuffer& out, double day, QByteArrayView iso, QByteArrayView shown) {
    if (FSlots.empty() && std::isfinite(day) && std::fabs(day) < 1e9 && day == std::trunc(day)) {
        // For a first day of 45000, the slots cover days 12232 to 77767.
        FFirstDay = qint64(day) - Span / 2;
        FSlots.resize(size_t(Span));
    }
    const qint64 place = Place(day);
    if (place >= 0 && iso.size() == TSlot::IsoSize && shown.size() <= TSlot::MaxShown) {
        TSlot& slot = FSlots[size_t(place)];
        std::memcpy(slot.Iso, iso.data(), size_t(iso.size()));
        std::memcpy(slot.Text, shown.data(), size_t(shown.size()));
        slot.Shown = uchar(shown.size());
    } else {
        FOthers.Add(day, DateOpen + iso.toByteArray() + TextOpen + shown.toByteArray() + CellClose);
    }
    Write(out, day);
}
