#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3_stmt;

// The rows of a result, kept compactly: one kind byte and eight value bytes per cell, text as UTF-8 in large
// shared blocks. A cell becomes a QVariant or QString only when someone asks for it, so a large journal costs
// little more than its text and reading it costs little more than stepping SQLite.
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

    Kind KindAt(int row, int column) const { return Kind(Block(row).Kinds[Cell(row, column)]); }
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
    static constexpr size_t TextChunkBytes = size_t(1) << 20;

    struct RowBlock {
        std::unique_ptr<quint8[]> Kinds;
        std::unique_ptr<qint64[]> Values;
    };
    struct TextChunk {
        std::unique_ptr<char[]> Data;
        size_t Size = 0;
        size_t Used = 0;
    };

    const RowBlock& Block(int row) const { return FBlocks[size_t(row / RowsPerBlock)]; }
    size_t Cell(int row, int column) const { return size_t(row % RowsPerBlock) * size_t(FColumns) + size_t(column); }
    qint64 StoreBytes(const void* data, int bytes);
    void AddBlock();

    int FColumns = 0;
    int FRows = 0;
    bool FUtf8Text = true;
    std::vector<RowBlock> FBlocks;
    std::vector<TextChunk> FText;
};
