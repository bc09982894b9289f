#include "storage/RowStore.h"

#include <cstring>
#include <sqlite3.h>

namespace {
// A text cell holds the chunk number in its high half and the offset of a 4-byte length before the bytes in
// its low half.
constexpr int ChunkShift = 32;
constexpr qint64 OffsetMask = 0xffffffffLL;
} // namespace

void TRowStore::Reset(int columns, bool utf8Text) {
    Clear();
    FColumns = columns;
    FUtf8Text = utf8Text;
}

void TRowStore::Clear() {
    FRows = 0;
    std::vector<RowBlock>().swap(FBlocks);
    std::vector<TextChunk>().swap(FText);
}

void TRowStore::AddBlock() {
    const size_t cells = size_t(RowsPerBlock) * size_t(qMax(1, FColumns));
    RowBlock block;
    block.Kinds.reset(new quint8[cells]);
    block.Values.reset(new qint64[cells]);
    FBlocks.push_back(std::move(block));
}

qint64 TRowStore::StoreBytes(const void* data, int bytes) {
    const size_t needed = sizeof(quint32) + size_t(bytes);
    if (FText.empty() || FText.back().Size - FText.back().Used < needed) {
        TextChunk chunk;
        chunk.Size = qMax(TextChunkBytes, needed);
        chunk.Data.reset(new char[chunk.Size]);
        FText.push_back(std::move(chunk));
    }
    TextChunk& chunk = FText.back();
    const quint32 length = quint32(bytes);
    char* at = chunk.Data.get() + chunk.Used;
    std::memcpy(at, &length, sizeof length);
    if (bytes > 0)
        std::memcpy(at + sizeof length, data, size_t(bytes));
    const qint64 ref = (qint64(FText.size() - 1) << ChunkShift) | qint64(chunk.Used);
    chunk.Used += needed;
    return ref;
}

void TRowStore::AppendRow(sqlite3_stmt* stmt) {
    if (FRows % RowsPerBlock == 0)
        AddBlock();
    RowBlock& block = FBlocks.back();
    const size_t first = Cell(FRows, 0);
    for (int c = 0; c < FColumns; ++c) {
        // One look-up of the cell instead of one per call; the value is read before the next step only.
        sqlite3_value* cell = sqlite3_column_value(stmt, c);
        quint8 kind = quint8(Kind::Null);
        qint64 value = 0;
        switch (sqlite3_value_type(cell)) {
        case SQLITE_INTEGER:
            kind = quint8(Kind::Integer);
            value = sqlite3_value_int64(cell);
            break;
        case SQLITE_FLOAT: {
            kind = quint8(Kind::Float);
            const double number = sqlite3_value_double(cell);
            std::memcpy(&value, &number, sizeof value);
            break;
        }
        case SQLITE_TEXT: {
            kind = quint8(Kind::Text);
            // Asking for text would first copy it to add a terminating zero; the bytes as they stand are the
            // same UTF-8 when the file keeps UTF-8.
            const void* text = FUtf8Text ? sqlite3_value_blob(cell) : sqlite3_value_text(cell);
            value = StoreBytes(text, sqlite3_value_bytes(cell));
            break;
        }
        case SQLITE_BLOB: {
            kind = quint8(Kind::Blob);
            const void* blob = sqlite3_value_blob(cell);
            value = StoreBytes(blob, sqlite3_value_bytes(cell));
            break;
        }
        default:
            break;
        }
        block.Kinds[first + size_t(c)] = kind;
        block.Values[first + size_t(c)] = value;
    }
    ++FRows;
}

qint64 TRowStore::Integer(int row, int column) const {
    switch (KindAt(row, column)) {
    case Kind::Integer:
        return Block(row).Values[Cell(row, column)];
    case Kind::Float:
        return qint64(Float(row, column));
    case Kind::Text:
        return Text(row, column).toLongLong();
    default:
        return 0;
    }
}

double TRowStore::Float(int row, int column) const {
    const qint64 raw = Block(row).Values[Cell(row, column)];
    switch (KindAt(row, column)) {
    case Kind::Float: {
        double number;
        std::memcpy(&number, &raw, sizeof number);
        return number;
    }
    case Kind::Integer:
        return double(raw);
    default:
        return 0;
    }
}

QByteArrayView TRowStore::Bytes(int row, int column) const {
    const Kind kind = KindAt(row, column);
    if (kind != Kind::Text && kind != Kind::Blob)
        return {};
    const qint64 ref = Block(row).Values[Cell(row, column)];
    const char* at = FText[size_t(ref >> ChunkShift)].Data.get() + (ref & OffsetMask);
    quint32 length;
    std::memcpy(&length, at, sizeof length);
    return QByteArrayView(at + sizeof length, qsizetype(length));
}

QString TRowStore::Text(int row, int column) const {
    switch (KindAt(row, column)) {
    case Kind::Text:
    case Kind::Blob:
        return QString::fromUtf8(Bytes(row, column));
    case Kind::Integer:
        return QString::number(Integer(row, column));
    case Kind::Float:
        return QString::number(Float(row, column), 'g', 15);
    default:
        return QString();
    }
}

QVariant TRowStore::Value(int row, int column) const {
    switch (KindAt(row, column)) {
    case Kind::Integer:
        return QVariant(Integer(row, column));
    case Kind::Float:
        return QVariant(Float(row, column));
    case Kind::Text:
        return QVariant(QString::fromUtf8(Bytes(row, column)));
    case Kind::Blob:
        return QVariant(Bytes(row, column).toByteArray());
    default:
        return QVariant();
    }
}
