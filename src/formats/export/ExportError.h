#pragma once

#include "storage/TomeError.h"

// An export file that could not be written; the message names the file.
TOMELOG_DECLARE_ERROR(EExportError, EFileError, "Export")
