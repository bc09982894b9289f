#pragma once

#include <QByteArrayView>
#include <cstring>
#include <vector>

// The cells of a text file kept from the pass that measures them to the pass that writes them, so that every cell
// is read from the rows once: each cell's UTF-8 and its width, one after another in large blocks of memory mapped
// for them alone, handed back to the system whole when the cells go rather than left to the allocator.
class TTextCells {
public:
    // A block's usual size; a cell longer than that takes a block of its own size.
    static constexpr qsizetype DefaultBlockSize = qsizetype(4) << 20;

    explicit TTextCells(qsizetype blockSize = DefaultBlockSize) : FBlockSize(blockSize) {}
    TTextCells(const TTextCells&) = delete;
    TTextCells& operator=(const TTextCells&) = delete;
    ~TTextCells();

    // Keeps a copy of the bytes and the width (a byte: the writer keeps widths up to its column bound and one more).
    void Append(QByteArrayView bytes, uchar width);
    qsizetype Blocks() const { return qsizetype(FBlocks.size()); }

    struct TCell {
        QByteArrayView Bytes;
        uchar Width = 0;
    };
    // Reads the cells back in the order they were appended; asked past the last one, it gives empty cells.
    class TReader {
    public:
        explicit TReader(const TTextCells& cells) : FCells(cells) {}
        // Inline: a million rows ask for millions of cells.
        TCell Next() {
            if (FAt == FEnd && !NextBlock())
                return {};
            // The blocks are read once, front to back: asked for well ahead, the bytes are there when needed.
            __builtin_prefetch(FAt + 1024);
            TCell cell;
            cell.Width = uchar(*FAt++);
            qsizetype size = uchar(*FAt++);
            if (size == LongLength) {
                std::memcpy(&size, FAt, sizeof size);
                FAt += sizeof size;
            }
            cell.Bytes = QByteArrayView(FAt, size);
            FAt += size;
            return cell;
        }

    private:
        // Moves to the start of the next block; false past the last.
        bool NextBlock();

        const TTextCells& FCells;
        // The block after the one being read.
        size_t FNext = 0;
        const char* FAt = nullptr;
        const char* FEnd = nullptr;
    };

private:
    struct TBlock {
        char* Start = nullptr;
        qsizetype Size = 0;
        qsizetype Used = 0;
    };
    // Width byte, then the length: one byte below LongLength, otherwise LongLength and the length's own bytes.
    static constexpr uchar LongLength = 255;
    static constexpr qsizetype LongHeader = 2 + qsizetype(sizeof(qsizetype));

    char* Room(qsizetype size);

    qsizetype FBlockSize;
    std::vector<TBlock> FBlocks;
};
