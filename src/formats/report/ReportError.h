#pragma once

#include "storage/TomeError.h"

// A report template that is missing or that the engine cannot read; the message names the file.
TOMELOG_DECLARE_ERROR(EReportError, EFileError, "Report")
