#pragma once

#include <QByteArrayView>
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
        TCell Next();

    private:
        const TTextCells& FCells;
        size_t FBlock = 0;
        const char* FAt = nullptr;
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
