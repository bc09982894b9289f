// An xls workbook from anywhere, opened, read and staged as the spreadsheet import does it (FuzzSheet.h).
#include "FuzzSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return TFuzzSheet::Run(data, size, QStringLiteral("xls"));
}
