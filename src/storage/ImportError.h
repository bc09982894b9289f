#pragma once

#include "storage/TomeError.h"

// An import that could not be done: the source is not a database of the program, is damaged, or a step failed.
// The message names the source file; the open database is as it was before the import.
TOMELOG_DECLARE_ERROR(EImportError, ETomeError, "DatabaseImport")
