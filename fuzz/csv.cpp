// A CSV file from anywhere, read and staged as the spreadsheet import does it (FuzzSheet.h): separators, quoting
// and the three encodings all go through the same reader.
#include "FuzzSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return TFuzzSheet::Run(data, size, QStringLiteral("csv"));
}
