// An xls workbook from anywhere, opened, read and staged as the spreadsheet import does it (FuzzSheet.h).
#include "FuzzSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return TFuzzSheet::Run(data, size, QStringLiteral("xls"));
}

// FreeXL 1.0.6 loses a buffer of a record that fails to parse while a file opens, and then hands back no handle,
// so nothing of ours can free it (a few dozen bytes per damaged xls; our own handle is closed by XlsSheetReader).
// Built in, so that replaying an input by hand needs no options.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfreexl.so\n";
}
