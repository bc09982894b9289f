#pragma once

#include "storage/TomeError.h"

// A book of a list file was asked for while the file is not open.
TOMELOG_DECLARE_ERROR(EXMLClosed, ETomeError, "XMLList")
