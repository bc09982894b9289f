#include "formats/export/TextCells.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

TTextCells::~TTextCells() {
    for (const TBlock& block : FBlocks)
        munmap(block.Start, size_t(block.Size));
}

char* TTextCells::Room(qsizetype size) {
    if (!FBlocks.empty() && FBlocks.back().Size - FBlocks.back().Used >= size)
        return FBlocks.back().Start + FBlocks.back().Used;
    // Mapped rather than allocated: the allocator would keep a million rows' worth of freed blocks for the
    // process after the export, and the untouched rest of the last block costs nothing.
    const qsizetype blockSize = std::max(size, FBlockSize);
    // Room in the list first, so that a mapping is never made that the list could fail to hold.
    if (FBlocks.size() == FBlocks.capacity())
        FBlocks.reserve(2 * FBlocks.size() + 16);
    void* start = mmap(nullptr, size_t(blockSize), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        throw std::bad_alloc();
    FBlocks.push_back({static_cast<char*>(start), blockSize, 0});
    return FBlocks.back().Start;
}

void TTextCells::Append(QByteArrayView bytes, uchar width) {
    const qsizetype size = bytes.size();
    const bool isLong = size >= LongLength;
    char* out = Room((isLong ? LongHeader : 2) + size);
    char* const start = out;
    *out++ = char(width);
    if (isLong) {
        *out++ = char(LongLength);
        std::memcpy(out, &size, sizeof size);
        out += sizeof size;
    } else {
        *out++ = char(size);
    }
    if (size > 0)
        std::memcpy(out, bytes.data(), size_t(size));
    FBlocks.back().Used += out + size - start;
}

bool TTextCells::TReader::NextBlock() {
    const std::vector<TBlock>& blocks = FCells.FBlocks;
    if (FNext == blocks.size())
        return false;
    // A block ends where its last cell ended.
    FAt = blocks[FNext].Start;
    FEnd = FAt + blocks[FNext].Used;
    ++FNext;
    return true;
}
