#pragma once

#include "storage/TomeError.h"

// A reading service's export the import cannot use as a whole (its header names no known service); the message
// names the file and the columns that were expected.
TOMELOG_DECLARE_ERROR(ETrackerError, EFileError, "Tracker")
