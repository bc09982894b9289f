/*
 * Derives totals from a filled TReadingFigures. FinishedIn sums one year's months, and MonthsOf
 * gives twelve zeros for a year absent from Finished. Years walks every year between the first and
 * last keys through FinishedIn, so gap years come out as 0. YearsWithEntries walks the map
 * backwards for latest first, skipping years that sum to zero. MedianDays walks Pace's counts in
 * key order.
 */
#include "storage/ReadingFigures.h"

#include <numeric>

int TReadingFigures::FinishedTotal() const {
    int total = 0;
    for (const MonthCounts& months : Finished)
        total += std::accumulate(months.begin(), months.end(), 0);
    return total;
}

int TReadingFigures::FinishedIn(int year) const {
    const MonthCounts months = MonthsOf(year);
    return std::accumulate(months.begin(), months.end(), 0);
}

TReadingFigures::MonthCounts TReadingFigures::MonthsOf(int year) const {
    return Finished.value(year, MonthCounts{});
}

QList<std::pair<int, int>> TReadingFigures::Years() const {
    QList<std::pair<int, int>> years;
    if (Finished.isEmpty())
        return years;
    for (int year = Finished.firstKey(); year <= Finished.lastKey(); ++year)
        years.append({year, FinishedIn(year)});
    return years;
}

QList<int> TReadingFigures::YearsWithEntries() const {
    QList<int> years;
    for (auto it = Finished.constEnd(); it != Finished.constBegin();) {
        --it;
        if (FinishedIn(it.key()) > 0)
            years.append(it.key());
    }
    return years;
}

std::optional<double> TReadingFigures::MedianDays() const {
    const int count = std::accumulate(Pace.begin(), Pace.end(), 0);
    if (count == 0)
        return std::nullopt;
    // The values at the two middle places (the same place for an odd count), found by walking up the counts.
    const int lower = (count - 1) / 2;
    const int upper = count / 2;
    std::optional<int> low;
    int seen = 0;
    for (auto it = Pace.constBegin(); it != Pace.constEnd(); ++it) {
        seen += it.value();
        if (!low && seen > lower)
            low = it.key();
        if (seen > upper)
            return (*low + it.key()) / 2.0;
    }
    return std::nullopt;
}
