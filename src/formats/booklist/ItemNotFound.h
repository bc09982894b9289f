#pragma once

#include "storage/TomeError.h"

// An entry of the list being edited was asked for by a name it does not hold.
TOMELOG_DECLARE_ERROR(EItemNotFound, ETomeError, "IDList")
