/*
 * Reproduces the order of ORDER BY lower(key), id without running a join. ReadRows must come
 * first: Index stamps each row read by it with a rank. Then a ReadKeys overload fills one byte
 * buffer with every folded key, numbers folded from SQLite's own text and each distinct number
 * only once. Index ranks the keys, frees the buffers and keeps one rank per look-up id, either in
 * a table indexed by id or as sorted pairs. First then partially sorts the rows by rank and id.
 */
#include "storage/LookupKeys.h"

#include "storage/TextFold.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace {

// Ids spread wider than this many slots a key are looked up by search instead of by table.
constexpr qint64 DenseSlotsPerKey = 4;
// Marks a table slot no id has filled; it cannot be a rank, so a second write to the same slot is
// seen as a repeated id.
constexpr quint32 Absent = 0xFFFFFFFFu;
// Rank 0 is NULL's.
constexpr quint32 NullRank = 0;

// Packs the first eight bytes most significant first, padding with zeros, so unsigned comparison
// of the results matches bytewise comparison; "ab" gives 0x6162000000000000.
quint64 BigEndian(const char* bytes, size_t length) {
    quint64 value = 0;
    for (size_t at = 0; at < 8; ++at)
        value = (value << 8) | (at < length ? quint64(static_cast<unsigned char>(bytes[at])) : 0);
    return value;
}

} // namespace

// FFolded is scratch reused for every key. FStart begins with one 0, so after the first key it has
// two entries and the key's index is 0.
int TLookupKeys::AddKey(const char* text, qsizetype bytes) {
    FFolded.resize(size_t(TextFold::FoldedUtf8Room(bytes)));
    const qsizetype length = TextFold::FoldUtf8(text, bytes, FFolded.data());
    FBytes.insert(FBytes.end(), FFolded.data(), FFolded.data() + length);
    FStart.push_back(FBytes.size());
    return int(FStart.size() - 2);
}

// Keyed by type and raw bits, so an integer and a float are never merged even when their bits
// match; the double's bits are copied so equal values compare exactly.
int TLookupKeys::NumberKey(sqlite3_stmt* stmt, int type) {
    qint64 bits = 0;
    if (type == SQLITE_INTEGER) {
        bits = sqlite3_column_int64(stmt, 1);
    } else {
        const double value = sqlite3_column_double(stmt, 1);
        std::memcpy(&bits, &value, sizeof bits);
    }
    const auto known = FNumbers.constFind({type, bits});
    if (known != FNumbers.cend())
        return known.value();
    // Written by SQLite, as lower() is given the number.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    const int key = AddKey(text, sqlite3_column_bytes(stmt, 1));
    FNumbers.insert({type, bits}, key);
    return key;
}

void TLookupKeys::StartKeys() {
    FBytes.clear();
    FStart.assign(1, 0);
    FIds.clear();
    FNumbers.clear();
}

// A NULL key is stored as -1 and given NullRank later; a blob or a non-integer id ends the read
// with false.
bool TLookupKeys::AddRow(sqlite3_stmt* stmt) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_INTEGER)
        return false;
    const qint64 id = sqlite3_column_int64(stmt, 0);
    const int type = sqlite3_column_type(stmt, 1);
    if (type == SQLITE_NULL) {
        FIds.emplace_back(id, -1);
    } else if (type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        FIds.emplace_back(id, AddKey(text, sqlite3_column_bytes(stmt, 1)));
    } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        FIds.emplace_back(id, NumberKey(stmt, type));
    } else {
        return false;
    }
    return true;
}

// Any step result other than SQLITE_DONE, such as an error, makes the read fail.
bool TLookupKeys::ReadKeys(sqlite3_stmt* stmt) {
    StartKeys();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        if (!AddRow(stmt))
            return false;
    return rc == SQLITE_DONE && Index();
}

// The statement is reset and rebound for each id. A wanted id with no row adds nothing and so
// later ranks as NULL.
bool TLookupKeys::ReadKeys(sqlite3_stmt* stmt, const std::vector<qint64>& wanted) {
    StartKeys();
    for (const qint64 id : wanted) {
        sqlite3_reset(stmt);
        sqlite3_bind_int64(stmt, 1, id);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            if (!AddRow(stmt))
                return false;
        if (rc != SQLITE_DONE)
            return false;
    }
    return Index();
}

// Distinct keys get ranks 1, 2, 3… in byte order, with the shorter first when one is the start of
// the other. Equal keys share a rank, leaving 0 to NULL.
std::vector<quint32> TLookupKeys::Ranks() const {
    struct Key {
        quint64 First;
        quint64 Second;
        int At;
    };
    const size_t keys = FStart.size() - 1;
    std::vector<Key> sorted;
    sorted.reserve(keys);
    for (size_t at = 0; at < keys; ++at) {
        const char* bytes = FBytes.data() + FStart[at];
        const size_t length = FStart[at + 1] - FStart[at];
        sorted.push_back({BigEndian(bytes, length), length > 8 ? BigEndian(bytes + 8, length - 8) : 0, int(at)});
    }
    // The two integers hold the first sixteen bytes, zeros after the end: equal integers leave the rest and the
    // lengths to tell.
    const auto compare = [this](const Key& a, const Key& b) {
        if (a.First != b.First)
            return a.First < b.First ? -1 : 1;
        if (a.Second != b.Second)
            return a.Second < b.Second ? -1 : 1;
        const size_t aLength = FStart[size_t(a.At) + 1] - FStart[size_t(a.At)];
        const size_t bLength = FStart[size_t(b.At) + 1] - FStart[size_t(b.At)];
        const size_t common = std::min(aLength, bLength);
        // The first sixteen bytes already matched through the two integers, so only the rest is
        // compared.
        if (common > 16) {
            const int bytes = std::memcmp(FBytes.data() + FStart[size_t(a.At)] + 16,
                                          FBytes.data() + FStart[size_t(b.At)] + 16, common - 16);
            if (bytes != 0)
                return bytes;
        }
        return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
    };
    std::sort(sorted.begin(), sorted.end(), [&](const Key& a, const Key& b) { return compare(a, b) < 0; });
    std::vector<quint32> ranks(keys);
    // Incremented before the first key is stored, so the smallest key gets 1 and NULL's 0 stays
    // below all.
    quint32 rank = NullRank;
    for (size_t at = 0; at < sorted.size(); ++at) {
        if (at == 0 || compare(sorted[at - 1], sorted[at]) != 0)
            ++rank;
        ranks[size_t(sorted[at].At)] = rank;
    }
    return ranks;
}

// Releases the key buffers by swapping them with empty vectors. With no key read at all, every row
// ranks as NULL.
bool TLookupKeys::Index() {
    const std::vector<quint32> ranks = Ranks();
    FNumbers.clear();
    std::vector<char>().swap(FFolded);
    std::vector<char>().swap(FBytes);
    std::vector<size_t>().swap(FStart);
    FDense.clear();
    FSparse.clear();
    FIsDense = false;
    if (FIds.empty()) {
        for (Row& row : FRows)
            row.Rank = NullRank;
        return true;
    }
    const auto [low, high] = std::minmax_element(FIds.begin(), FIds.end());
    const qint64 from = low->first;
    const qint64 count = qint64(FIds.size());
    // Subtracted in unsigned arithmetic: ids at both ends of the range would overflow a signed span.
    const quint64 span = quint64(high->first) - quint64(from);
    // A table is used when the span stays under four slots per id plus 1024. For 1000 ids from 1
    // to 5000, span 4999 < 5024 gives a table of 5000 slots.
    if (span < quint64(count * DenseSlotsPerKey + 1024)) {
        FIsDense = true;
        FDenseFrom = from;
        FDense.assign(size_t(span + 1), Absent);
        for (const auto& [id, key] : FIds) {
            quint32& slot = FDense[size_t(id - from)];
            if (slot != Absent)
                return false;
            slot = key < 0 ? NullRank : ranks[size_t(key)];
        }
    } else {
        FSparse.reserve(FIds.size());
        for (const auto& [id, key] : FIds)
            FSparse.emplace_back(id, key < 0 ? NullRank : ranks[size_t(key)]);
        std::sort(FSparse.begin(), FSparse.end());
        // After sorting, pairs with the same id are adjacent, so one pass finds a repeated id.
        if (std::adjacent_find(FSparse.begin(), FSparse.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }) != FSparse.end())
            return false;
    }
    std::vector<std::pair<qint64, int>>().swap(FIds);
    for (Row& row : FRows)
        row.Rank = row.AtNull ? NullRank : RankAt(row.At);
    return true;
}

quint32 TLookupKeys::RankAt(qint64 id) const {
    if (FIsDense) {
        // The unsigned difference stays correct when id - FDenseFrom would overflow.
        if (id < FDenseFrom || quint64(id) - quint64(FDenseFrom) >= quint64(FDense.size()))
            return NullRank;
        const quint32 rank = FDense[size_t(id - FDenseFrom)];
        return rank == Absent ? NullRank : rank;
    }
    // Ranks are never below 0, so a probe with rank 0 lands on the id's pair if there is one.
    const auto at = std::lower_bound(FSparse.begin(), FSparse.end(), std::pair<qint64, quint32>(id, 0));
    return at != FSparse.end() && at->first == id ? at->second : NullRank;
}

bool TLookupKeys::ReadRows(sqlite3_stmt* stmt) {
    FRows.clear();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_INTEGER)
            return false;
        const int type = sqlite3_column_type(stmt, 1);
        if (type != SQLITE_INTEGER && type != SQLITE_NULL)
            return false;
        // A NULL look-up id reads as 0 from SQLite; AtNull, not At, tells it apart.
        FRows.push_back({sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1), NullRank, type == SQLITE_NULL});
    }
    return rc == SQLITE_DONE;
}

std::vector<qint64> TLookupKeys::Wanted() const {
    std::vector<qint64> wanted;
    wanted.reserve(FRows.size());
    for (const Row& row : FRows)
        if (!row.AtNull)
            wanted.push_back(row.At);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    return wanted;
}

// Equal ranks go by id ascending in both directions. Descending puts NULL's rank 0 last. A
// negative count gives no ids. FRows is reordered in place.
std::vector<qint64> TLookupKeys::First(int count, bool descending) {
    const auto before = [descending](const Row& a, const Row& b) {
        if (a.Rank != b.Rank)
            return descending ? a.Rank > b.Rank : a.Rank < b.Rank;
        return a.Id < b.Id;
    };
    const size_t first = std::min(FRows.size(), size_t(std::max(count, 0)));
    std::partial_sort(FRows.begin(), FRows.begin() + qsizetype(first), FRows.end(), before);
    std::vector<qint64> ids;
    ids.reserve(first);
    for (size_t row = 0; row < first; ++row)
        ids.push_back(FRows[row].Id);
    return ids;
}
