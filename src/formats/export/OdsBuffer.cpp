/*
 * Grow copies the used bytes into a block of at least double the old capacity, the needed size,
 * and 64 KiB. Pointers from an earlier Room are invalid afterwards.
 */
#include "formats/export/OdsBuffer.h"

#include <algorithm>

void TOdsBuffer::Grow(qsizetype bytes) {
    const qsizetype size = Size();
    const qsizetype capacity = std::max<qsizetype>({2 * (FEnd - FStart.get()), size + bytes, 1 << 16});
    auto bigger = std::make_unique_for_overwrite<char[]>(size_t(capacity));
    if (size > 0)
        std::memcpy(bigger.get(), FStart.get(), size_t(size));
    FStart = std::move(bigger);
    FAt = FStart.get() + size;
    FEnd = FStart.get() + capacity;
}
