#pragma once

#include "storage/TomeError.h"

// A workbook the import cannot read, or a start row it cannot use; the message says why in plain words and
// names the file where there is one.
TOMELOG_DECLARE_ERROR(ESpreadsheetError, EFileError, "Spreadsheet")
