#pragma once

#include "storage/TomeError.h"

// A list file that is missing or not well-formed; the message names the file and, for bad XML, line and column.
TOMELOG_DECLARE_ERROR(EListFileError, EFileError, "XMLList")
