#pragma once

#include "storage/RowStore.h"

#include <QtGlobal>
#include <cstddef>
#include <vector>

// The sort keys of one column of kept rows, computed once, ordered exactly as ORDER BY lower(column) orders them
// on the program's connection: NULL before everything, any other value as the folded UTF-8 of its text (numbers
// as SQLite writes them), compared byte by byte, the shorter first; equal keys keep the order the rows came in.
class TFoldedKeys {
public:
    TFoldedKeys(const TRowStore& rows, int column);

    int Rows() const { return int(FPrefix.size()); }
    bool IsNull(int row) const { return FNull[size_t(row)] != 0; }
    // Negative, zero or positive as a's key sorts before, with or after b's (NULLs equal each other).
    int Compare(int a, int b) const;
    // The stored row numbers in sorted order: ascending puts NULLs first, descending last, as SQLite does.
    // The rows are compared once; the other direction is the same order with its runs of equal keys reversed.
    std::vector<int> Order(bool descending);

private:
    static constexpr size_t PrefixBytes = 16;

    void Append(const char* bytes, size_t length);
    void SortAscending();
    std::vector<int> Reversed() const;

    // The bytes of each key past its prefix, one after another.
    std::vector<char> FBytes;
    std::vector<size_t> FTail;
    std::vector<quint32> FLength;
    // The first sixteen bytes of a key, big-endian, so most comparisons are one or two integer comparisons: eight
    // bytes are only four Cyrillic letters, which many titles share.
    std::vector<quint64> FPrefix;
    std::vector<quint64> FSecond;
    std::vector<quint8> FNull;
    std::vector<int> FAscending;
    // Whether each row of FAscending has the key of the row before it.
    std::vector<quint8> FTied;
    size_t FNulls = 0;
};
