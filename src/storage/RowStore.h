#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3_stmt;

// The rows of a result, kept compactly: one kind byte and four value bytes per cell (a value that needs eight
// goes to a side list of its block), text as UTF-8 with a short length in large shared blocks. A cell becomes
// a QVariant or QString only when someone asks for it, so a large journal costs little more than its text and
// reading it costs little more than stepping SQLite.
class TRowStore {
public:
    enum class Kind : quint8 { Null, Integer, Float, Text, Blob };

    // utf8Text: the statement's text is UTF-8, so its bytes are kept as SQLite holds them.
    void Reset(int columns, bool utf8Text = true);
    // Drops every row and gives the memory back.
    void Clear();
    int Columns() const { return FColumns; }
    int Rows() const { return FRows; }
    // Appends the statement's current row.
    void AppendRow(sqlite3_stmt* stmt);

    Kind KindAt(int row, int column) const { return Kind(Block(row).Kinds[Cell(row, column)] & KindMask); }
    bool IsNull(int row, int column) const { return KindAt(row, column) == Kind::Null; }
    // The number as stored (a REAL truncated, a text read as digits); 0 for NULL and for text without a number.
    qint64 Integer(int row, int column) const;
    double Float(int row, int column) const;
    // UTF-8 bytes of a text or blob cell; empty otherwise.
    QByteArrayView Bytes(int row, int column) const;
    QString Text(int row, int column) const;
    QVariant Value(int row, int column) const;

private:
    static constexpr int RowsPerBlock = 1024;
    static constexpr int TextOffsetBits = 20;
    static constexpr size_t TextChunkBytes = size_t(1) << TextOffsetBits;
    // Set in a kind byte when the cell's four bytes are the index of its value in the block's wide list.
    static constexpr quint8 WideFlag = 0x80;
    static constexpr quint8 KindMask = 0x7f;

    struct RowBlock {
        std::unique_ptr<quint8[]> Kinds;
        std::unique_ptr<quint32[]> Values;
        std::vector<qint64> Wide;
    };
    struct TextChunk {
        std::unique_ptr<char[]> Data;
        size_t Size = 0;
        size_t Used = 0;
    };

    const RowBlock& Block(int row) const { return FBlocks[size_t(row / RowsPerBlock)]; }
    size_t Cell(int row, int column) const { return size_t(row % RowsPerBlock) * size_t(FColumns) + size_t(column); }
    // The cell's eight-byte value: an integer, a double's bits or a text reference.
    qint64 Raw(int row, int column) const;
    void Put(RowBlock& block, size_t cell, Kind kind, qint64 value, bool fitsNarrow);
    qint64 StoreBytes(const void* data, int bytes);
    void AddBlock();

    int FColumns = 0;
    int FRows = 0;
    bool FUtf8Text = true;
    std::vector<RowBlock> FBlocks;
    std::vector<TextChunk> FText;
};
