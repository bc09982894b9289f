#pragma once

#include <QtGlobal>
#include <bit>
#include <deque>
#include <vector>

// Values kept by a day as it is stored (a Julian day's double, by its bits), for the readers of millions of date
// cells that hold a few thousand distinct days: a look-up is a multiplication and, mostly, one slot, where a
// QHash took several dependent loads. The values do not move once added. At most MaxKept days are kept: dates
// that are noise rather than days would only grow the memory.
template <class T> class TDayTable {
public:
    static constexpr size_t MaxKept = 100000;

    TDayTable() = default;
    // The slots point at the values: a copy would point at the original's. A move keeps the values in place.
    TDayTable(const TDayTable&) = delete;
    TDayTable& operator=(const TDayTable&) = delete;
    TDayTable(TDayTable&&) = default;
    TDayTable& operator=(TDayTable&&) = default;

    const T* Find(double day) const {
        if (FSlots.empty())
            return nullptr;
        const quint64 key = std::bit_cast<quint64>(day);
        for (size_t at = Home(key);; at = (at + 1) & (FSlots.size() - 1)) {
            const TSlot& slot = FSlots[at];
            if (!slot.Value || slot.Key == key)
                return slot.Value;
        }
    }

    // The value kept for the day (the one given when the day is new); nullptr when the table is full.
    const T* Add(double day, T value) {
        if (const T* kept = Find(day))
            return kept;
        if (FValues.size() >= MaxKept)
            return nullptr;
        // At most half full, so that a miss ends soon.
        if (2 * (FValues.size() + 1) > FSlots.size())
            Grow();
        FValues.push_back(std::move(value));
        Place({std::bit_cast<quint64>(day), &FValues.back()});
        return &FValues.back();
    }

    size_t Size() const { return FValues.size(); }

private:
    struct TSlot {
        quint64 Key = 0;
        // Null for an empty slot.
        const T* Value = nullptr;
    };

    // The high bits of a multiplication by the golden ratio: the days' bits differ in the middle of the double.
    size_t Home(quint64 key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> FShift); }

    void Place(const TSlot& slot) {
        size_t at = Home(slot.Key);
        while (FSlots[at].Value)
            at = (at + 1) & (FSlots.size() - 1);
        FSlots[at] = slot;
    }

    void Grow() {
        std::vector<TSlot> old(FSlots.empty() ? 1024 : 2 * FSlots.size());
        old.swap(FSlots);
        FShift = 64 - std::countr_zero(FSlots.size());
        for (const TSlot& slot : old)
            if (slot.Value)
                Place(slot);
    }

    std::vector<TSlot> FSlots;
    // A deque, so that the slots may point at the values.
    std::deque<T> FValues;
    int FShift = 64;
};
