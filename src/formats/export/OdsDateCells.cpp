#include "formats/export/OdsDateCells.h"

#include <cmath>
#include <limits>

qint64 TOdsDateCells::Place(double day) const {
    if (FStarts.empty())
        return -1;
    const double place = day - double(FFirstDay);
    if (!(place >= 0 && place < double(Span)) || place != std::trunc(place))
        return -1;
    return qint64(place);
}

QByteArrayView TOdsDateCells::Find(double day) const {
    const qint64 place = Place(day);
    if (place < 0) {
        const QByteArray* kept = FOthers.Find(day);
        return kept ? QByteArrayView(*kept) : QByteArrayView();
    }
    const quint32 start = FStarts[size_t(place)];
    if (start == 0)
        return {};
    return {FBytes.constData() + start, qsizetype(uchar(FBytes.at(start - 1)))};
}

void TOdsDateCells::Add(double day, QByteArrayView bytes) {
    if (FStarts.empty() && std::isfinite(day) && std::fabs(day) < 1e9 && day == std::trunc(day)) {
        FFirstDay = qint64(day) - Span / 2;
        FStarts.assign(size_t(Span), 0);
    }
    const qint64 place = Place(day);
    // A length byte says where the bytes end; longer texts, rare as they are, go to the table.
    if (place < 0 || bytes.size() > 255 || FBytes.size() + bytes.size() + 1 > std::numeric_limits<quint32>::max()) {
        FOthers.Add(day, bytes.toByteArray());
        return;
    }
    FBytes += char(bytes.size());
    FStarts[size_t(place)] = quint32(FBytes.size());
    FBytes += bytes;
}
