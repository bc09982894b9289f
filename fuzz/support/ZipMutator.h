#pragma once

#include <cstddef>
#include <cstdint>

// A mutator for inputs that are zip packages (xlsx, ods): most mutations unpack the package, change the bytes of
// one part and pack it again with sizes and checksums that fit, so that the readers behind the zip layer see
// damaged XML rather than a damaged archive. The rest change the archive's bytes themselves.
class TZipMutator {
public:
    static size_t Mutate(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);
};
