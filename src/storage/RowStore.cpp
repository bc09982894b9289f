/*
 * Keeps the rows of a SQLite result in blocks of 1024 rows, with one kind byte and four value
 * bytes per cell. AppendRow reads each column's value once and hands it to Put, which narrows it.
 * An integer that fits 32 bits, a double that a float holds exactly, or a text reference with a
 * small chunk and offset stays in the four bytes. Any other value goes to the block's Wide list,
 * and its kind byte gets WideFlag. Raw widens a cell back, and the typed readers convert from Raw
 * by kind. Text and blob bytes are appended, each with its length in front, to chunks that only
 * grow, so references stay valid until Clear.
 */
#include "storage/RowStore.h"

#include <cstring>
#include <sqlite3.h>

namespace {
// A text reference: the chunk number in the high half and the offset of the length before the bytes in the low
// half. It fits the four bytes of a cell as twelve bits of chunk and twenty of offset.
constexpr int ChunkShift = 32;
// Twelve chunk bits allow 4096 chunks in the narrow form.
constexpr qint64 OffsetMask = 0xffffffffLL;
constexpr quint32 NarrowChunks = 1u << 12;

template <typename To, typename From> To BitsOf(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// The length before the bytes takes seven bits a byte, so most texts spend one byte on it.
int PutLength(quint8* at, quint32 length) {
    // 300 is written as 0xAC (its low seven bits 0x2C plus the continuation bit), then 0x02. A
    // length below 128 takes one byte, and a quint32 takes at most five, the size of the prefix
    // buffer.
    int used = 0;
    do {
        quint8 byte = quint8(length & 0x7f);
        length >>= 7;
        if (length != 0)
            byte |= 0x80;
        at[used++] = byte;
    } while (length != 0);
    return used;
}

// Reads low seven bits first, up to a byte without the high bit, and returns the first byte of the
// text.
const char* GetLength(const char* at, quint32& length) {
    length = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 byte = quint8(*at++);
        length |= quint32(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0)
            return at;
    }
}
} // namespace

void TRowStore::Reset(int columns, bool utf8Text) {
    // Clear runs first, because block size depends on FColumns, and old blocks sized for another
    // column count must not remain.
    Clear();
    FColumns = columns;
    FUtf8Text = utf8Text;
}

void TRowStore::Clear() {
    FRows = 0;
    // Swapping with empty vectors frees their capacity, which clear() would keep.
    std::vector<RowBlock>().swap(FBlocks);
    std::vector<TextChunk>().swap(FText);
}

void TRowStore::AddBlock() {
    // A result with no columns still gets non-empty arrays.
    const size_t cells = size_t(RowsPerBlock) * size_t(qMax(1, FColumns));
    RowBlock block;
    block.Kinds.reset(new quint8[cells]);
    block.Values.reset(new quint32[cells]);
    FBlocks.push_back(std::move(block));
}

qint64 TRowStore::StoreBytes(const void* data, int bytes) {
    quint8 prefix[5];
    const int prefixBytes = PutLength(prefix, quint32(bytes));
    const size_t needed = size_t(prefixBytes) + size_t(bytes);
    // A new chunk starts when the last one lacks room. An entry over 1 MiB gets a chunk of exactly
    // its size, which it fills, so the next entry opens another chunk.
    if (FText.empty() || FText.back().Size - FText.back().Used < needed) {
        TextChunk chunk;
        chunk.Size = qMax(TextChunkBytes, needed);
        chunk.Data.reset(new char[chunk.Size]);
        FText.push_back(std::move(chunk));
    }
    TextChunk& chunk = FText.back();
    char* at = chunk.Data.get() + chunk.Used;
    std::memcpy(at, prefix, size_t(prefixBytes));
    if (bytes > 0)
        std::memcpy(at + prefixBytes, data, size_t(bytes));
    // Chunk index above, offset of the length prefix below: offset 100 in chunk 2 gives (2 << 32)
    // | 100.
    const qint64 ref = (qint64(FText.size() - 1) << ChunkShift) | qint64(chunk.Used);
    chunk.Used += needed;
    return ref;
}

void TRowStore::Put(RowBlock& block, size_t cell, Kind kind, qint64 value, bool fitsNarrow) {
    quint32 narrow = 0;
    quint8 stored = quint8(kind);
    if (!fitsNarrow) {
        stored |= WideFlag;
        narrow = quint32(block.Wide.size());
        block.Wide.push_back(value);
    } else if (kind == Kind::Integer) {
        // fitsNarrow guarantees that the 32-bit cast keeps the value.
        narrow = quint32(qint32(value));
    } else if (kind == Kind::Float) {
        // value carries the double's bits. The double is narrowed to a float, and the float's bits
        // are stored.
        narrow = BitsOf<quint32>(float(BitsOf<double>(value)));
    } else if (kind == Kind::Text || kind == Kind::Blob) {
        // The chunk index moves just above the 20 offset bits: chunk 2, offset 100 becomes
        // 0x200064.
        narrow = quint32((value >> ChunkShift) << TextOffsetBits) | quint32(value & OffsetMask);
    }
    block.Kinds[cell] = stored;
    block.Values[cell] = narrow;
}

void TRowStore::AppendRow(sqlite3_stmt* stmt) {
    if (FRows % RowsPerBlock == 0)
        AddBlock();
    RowBlock& block = FBlocks.back();
    const size_t first = Cell(FRows, 0);
    for (int c = 0; c < FColumns; ++c) {
        // One look-up of the cell instead of one per call; the value is read before the next step only.
        sqlite3_value* cell = sqlite3_column_value(stmt, c);
        const size_t at = first + size_t(c);
        switch (sqlite3_value_type(cell)) {
        case SQLITE_INTEGER: {
            const qint64 value = sqlite3_value_int64(cell);
            // 3000000000 changes when cast through qint32, so it goes to the Wide list.
            Put(block, at, Kind::Integer, value, value == qint64(qint32(value)));
            break;
        }
        case SQLITE_FLOAT: {
            // Dates are whole or half days, which a float holds exactly.
            const double number = sqlite3_value_double(cell);
            // 2460310.5 survives as a float and stays narrow; 0.1 does not, and goes wide.
            Put(block, at, Kind::Float, BitsOf<qint64>(number), double(float(number)) == number);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool text = sqlite3_value_type(cell) == SQLITE_TEXT;
            // Asking for text would first copy it to add a terminating zero; the bytes as they stand are the
            // same UTF-8 when the file keeps UTF-8.
            const void* bytes = text && !FUtf8Text ? sqlite3_value_text(cell) : sqlite3_value_blob(cell);
            const qint64 ref = StoreBytes(bytes, sqlite3_value_bytes(cell));
            // Offsets within a chunk are always below 2^20, so only the chunk index can overflow,
            // after 4096 chunks.
            const bool fits = quint64(ref >> ChunkShift) < NarrowChunks && (ref & OffsetMask) < qint64(TextChunkBytes);
            Put(block, at, text ? Kind::Text : Kind::Blob, ref, fits);
            break;
        }
        // NULL, and any type not named above, is stored as Null with zero value bytes.
        default:
            block.Kinds[at] = quint8(Kind::Null);
            block.Values[at] = 0;
            break;
        }
    }
    ++FRows;
}

qint64 TRowStore::Raw(int row, int column) const {
    const RowBlock& block = Block(row);
    const size_t cell = Cell(row, column);
    const quint32 narrow = block.Values[cell];
    if (block.Kinds[cell] & WideFlag)
        return block.Wide[narrow];
    switch (Kind(block.Kinds[cell])) {
    case Kind::Integer:
        // The stored 32 bits are sign-extended back to 64.
        return qint32(narrow);
    case Kind::Float:
        return BitsOf<qint64>(double(BitsOf<float>(narrow)));
    case Kind::Text:
    case Kind::Blob:
        // The inverse of Put's packing: 0x200064 gives chunk 2 and offset 100.
        return (qint64(narrow >> TextOffsetBits) << ChunkShift) | qint64(narrow & (TextChunkBytes - 1));
    default:
        return 0;
    }
}

qint64 TRowStore::Integer(int row, int column) const {
    switch (KindAt(row, column)) {
    case Kind::Integer:
        return Raw(row, column);
    case Kind::Float:
        // The cast truncates toward zero: 2.9 gives 2, -2.9 gives -2.
        return qint64(Float(row, column));
    case Kind::Text:
        // The whole text must be a number: '12' gives 12, '12 pages' gives 0.
        return Text(row, column).toLongLong();
    default:
        return 0;
    }
}

double TRowStore::Float(int row, int column) const {
    switch (KindAt(row, column)) {
    case Kind::Float:
        return BitsOf<double>(Raw(row, column));
    case Kind::Integer:
        return double(Raw(row, column));
    // Text and blob cells give 0 here, unlike Integer, which parses text.
    default:
        return 0;
    }
}

QByteArrayView TRowStore::Bytes(int row, int column) const {
    const Kind kind = KindAt(row, column);
    if (kind != Kind::Text && kind != Kind::Blob)
        return {};
    const qint64 ref = Raw(row, column);
    quint32 length;
    // The reference points at the length prefix. GetLength skips it and leaves the first byte of
    // the text.
    const char* at = GetLength(FText[size_t(ref >> ChunkShift)].Data.get() + (ref & OffsetMask), length);
    return QByteArrayView(at, qsizetype(length));
}

QString TRowStore::Text(int row, int column) const {
    switch (KindAt(row, column)) {
    case Kind::Text:
    case Kind::Blob:
        return QString::fromUtf8(Bytes(row, column));
    case Kind::Integer:
        return QString::number(Integer(row, column));
    case Kind::Float:
        // 15 significant digits, the same as SQLText::FloatText writes.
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
        // The bytes are copied, because a view into the store would end with the store.
        return QVariant(Bytes(row, column).toByteArray());
    default:
        return QVariant();
    }
}
