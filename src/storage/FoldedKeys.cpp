#include "storage/FoldedKeys.h"

#include "storage/TextFold.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sqlite3.h>

namespace {

// Eight bytes of a key from from on, big-endian, zeros past its end.
quint64 PrefixOf(const char* bytes, size_t length, size_t from) {
    quint64 prefix = 0;
    for (size_t i = from; i < from + 8; ++i)
        prefix = (prefix << 8) | (i < length ? quint64(quint8(bytes[i])) : 0);
    return prefix;
}

} // namespace

TFoldedKeys::TFoldedKeys(const TRowStore& rows, int column) {
    const int count = rows.Rows();
    FTail.reserve(size_t(count));
    FLength.reserve(size_t(count));
    FPrefix.reserve(size_t(count));
    FSecond.reserve(size_t(count));
    FNull.reserve(size_t(count));
    std::vector<char> folded;
    for (int row = 0; row < count; ++row) {
        char number[64];
        switch (rows.KindAt(row, column)) {
        case TRowStore::Kind::Null:
            FNull.push_back(1);
            Append(nullptr, 0);
            break;
        case TRowStore::Kind::Integer: {
            const auto end = std::to_chars(number, number + sizeof number, rows.Integer(row, column)).ptr;
            FNull.push_back(0);
            Append(number, size_t(end - number));
            break;
        }
        case TRowStore::Kind::Float:
            // The text SQLite gives a REAL wherever it needs one, and so the text lower() folds.
            sqlite3_snprintf(int(sizeof number), number, "%!.15g", rows.Float(row, column));
            FNull.push_back(0);
            Append(number, std::strlen(number));
            break;
        case TRowStore::Kind::Text:
        case TRowStore::Kind::Blob: {
            const QByteArrayView bytes = rows.Bytes(row, column);
            folded.resize(size_t(TextFold::FoldedUtf8Room(bytes.size())));
            const qsizetype length = TextFold::FoldUtf8(bytes.data(), bytes.size(), folded.data());
            FNull.push_back(0);
            Append(folded.data(), size_t(length));
            break;
        }
        }
    }
}

void TFoldedKeys::Append(const char* bytes, size_t length) {
    FPrefix.push_back(PrefixOf(bytes, length, 0));
    FSecond.push_back(PrefixOf(bytes, length, 8));
    FTail.push_back(FBytes.size());
    FLength.push_back(quint32(length));
    if (length > PrefixBytes)
        FBytes.insert(FBytes.end(), bytes + PrefixBytes, bytes + length);
}

int TFoldedKeys::Compare(int a, int b) const {
    const bool nullA = IsNull(a);
    if (nullA || IsNull(b))
        return int(IsNull(b)) - int(nullA);
    const quint64 prefixA = FPrefix[size_t(a)];
    const quint64 prefixB = FPrefix[size_t(b)];
    if (prefixA != prefixB)
        return prefixA < prefixB ? -1 : 1;
    const quint64 secondA = FSecond[size_t(a)];
    const quint64 secondB = FSecond[size_t(b)];
    if (secondA != secondB)
        return secondA < secondB ? -1 : 1;
    // Equal prefixes: the bytes past them decide, then the length (a key padded with zeros is the shorter).
    const size_t lengthA = FLength[size_t(a)];
    const size_t lengthB = FLength[size_t(b)];
    const size_t tail = std::min(lengthA, lengthB);
    if (tail > PrefixBytes) {
        const int bytes =
            std::memcmp(FBytes.data() + FTail[size_t(a)], FBytes.data() + FTail[size_t(b)], tail - PrefixBytes);
        if (bytes != 0)
            return bytes;
    }
    return lengthA < lengthB ? -1 : lengthA > lengthB ? 1 : 0;
}

std::vector<int> TFoldedKeys::Order(bool descending) {
    if (FAscending.size() != FPrefix.size())
        SortAscending();
    return descending ? Reversed() : FAscending;
}

void TFoldedKeys::SortAscending() {
    // The prefixes, the length and where the rest of the key stands travel with the row number, so a comparison
    // touches no other memory than the entries and, for keys past their prefix, the bytes of the two tails.
    struct Entry {
        quint64 Prefix;
        quint64 Second;
        size_t Tail;
        quint32 Length;
        int Row;
    };
    std::vector<Entry> values;
    values.reserve(FPrefix.size());
    FAscending.clear();
    FAscending.reserve(FPrefix.size());
    for (int row = 0; row < Rows(); ++row) {
        const size_t at = size_t(row);
        if (IsNull(row))
            FAscending.push_back(row);
        else
            values.push_back({FPrefix[at], FSecond[at], FTail[at], FLength[at], row});
    }
    FNulls = FAscending.size();
    // Negative, zero or positive as the keys of a and b order: as Compare, from the entries alone.
    const char* bytes = FBytes.data();
    const auto keyOrder = [bytes](const Entry& a, const Entry& b) {
        if (a.Prefix != b.Prefix)
            return a.Prefix < b.Prefix ? -1 : 1;
        if (a.Second != b.Second)
            return a.Second < b.Second ? -1 : 1;
        const size_t tail = std::min(a.Length, b.Length);
        if (tail > PrefixBytes) {
            const int order = std::memcmp(bytes + a.Tail, bytes + b.Tail, tail - PrefixBytes);
            if (order != 0)
                return order;
        }
        return a.Length < b.Length ? -1 : a.Length > b.Length ? 1 : 0;
    };
    // Sorted on the prefixes first, which needs no memory beyond the entries; the runs of equal prefixes are then
    // sorted on their whole keys. The row number breaks ties, so rows of equal keys stay in the order read.
    std::sort(values.begin(), values.end(), [](const Entry& a, const Entry& b) {
        if (a.Prefix != b.Prefix)
            return a.Prefix < b.Prefix;
        return a.Second != b.Second ? a.Second < b.Second : a.Row < b.Row;
    });
    FTied.assign(FNulls, 0);
    FTied.reserve(FPrefix.size());
    for (auto run = values.begin(); run != values.end();) {
        auto end = run + 1;
        while (end != values.end() && end->Prefix == run->Prefix && end->Second == run->Second)
            ++end;
        if (end - run > 1)
            std::sort(run, end, [&keyOrder](const Entry& a, const Entry& b) {
                const int order = keyOrder(a, b);
                return order != 0 ? order < 0 : a.Row < b.Row;
            });
        // Only rows of one run can share a key.
        for (auto entry = run; entry != end; ++entry) {
            FAscending.push_back(entry->Row);
            FTied.push_back(entry != run && keyOrder(*(entry - 1), *entry) == 0);
        }
        run = end;
    }
}

std::vector<int> TFoldedKeys::Reversed() const {
    // Runs of equal keys keep the order read inside them, and NULLs go last.
    std::vector<int> order;
    order.reserve(FAscending.size());
    size_t end = FAscending.size();
    while (end > FNulls) {
        size_t begin = end - 1;
        while (begin > FNulls && FTied[begin])
            --begin;
        order.insert(order.end(), FAscending.begin() + qsizetype(begin), FAscending.begin() + qsizetype(end));
        end = begin;
    }
    order.insert(order.end(), FAscending.begin(), FAscending.begin() + qsizetype(FNulls));
    return order;
}
