#pragma once

#include <QHash>
#include <QtGlobal>
#include <cstddef>
#include <utility>
#include <vector>

struct sqlite3_stmt;

// The first ids of a result in the order ORDER BY lower(key), id gives, from the result's ids with the id each
// row looks its key up by, and the looked-up values read once: no join is run to sort. The keys are folded as
// the connection's lower() folds them (numbers as SQLite writes them), ranked once by their bytes, the shorter
// first, NULL below everything; each row then only carries its key's rank.
class TLookupKeys {
public:
    // Reads the rows of (the result's id, the id its key is looked up by); false when either is not an integer
    // (the second may be NULL, and may name no id of the look-up, both giving the NULL key).
    bool ReadRows(sqlite3_stmt* stmt);
    // The distinct ids the rows look their keys up by, ascending.
    std::vector<qint64> Wanted() const;
    // Reads the look-up's rows of (id, value): every row, or those of each id of Wanted, stmt then taking the id
    // as its parameter. False when an id is not an integer or comes twice, or a value is a blob.
    bool ReadKeys(sqlite3_stmt* stmt);
    bool ReadKeys(sqlite3_stmt* stmt, const std::vector<qint64>& wanted);
    // The ids of the first count rows: keys ascending (NULL first) or descending (NULL last), equal keys by id
    // ascending.
    std::vector<qint64> First(int count, bool descending);

private:
    struct Row {
        qint64 Id;
        qint64 At;
        quint32 Rank;
        bool AtNull;
    };

    void StartKeys();
    // False for a row that cannot be a key.
    bool AddRow(sqlite3_stmt* stmt);
    int AddKey(const char* text, qsizetype bytes);
    int NumberKey(sqlite3_stmt* stmt, int type);
    // Ranks the keys and indexes the ranks by id; false when an id comes twice.
    bool Index();
    std::vector<quint32> Ranks() const;
    quint32 RankAt(qint64 id) const;

    // Key k is FBytes[FStart[k], FStart[k + 1]).
    std::vector<char> FBytes;
    std::vector<size_t> FStart;
    std::vector<char> FFolded;
    // Numbers repeat (dates above all): each distinct one is written and folded once.
    QHash<std::pair<int, qint64>, int> FNumbers;
    // Each id read with its key, -1 for NULL.
    std::vector<std::pair<qint64, int>> FIds;
    // Ranks by id while the ids are dense (Absent where none), otherwise sorted pairs of id and rank.
    std::vector<quint32> FDense;
    qint64 FDenseFrom = 0;
    bool FIsDense = false;
    std::vector<std::pair<qint64, quint32>> FSparse;
    std::vector<Row> FRows;
};
