// An xlsx workbook from anywhere, opened, read and staged as the spreadsheet import does it (FuzzSheet.h).
#include "FuzzSheet.h"
#include "ZipMutator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return TFuzzSheet::Run(data, size, QStringLiteral("xlsx"));
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    return TZipMutator::Mutate(data, size, maxSize, seed);
}
