#pragma once

#include "GridColumn.h"

#include <QList>

// The library grid's columns in their designed order.
QList<TGridColumn> LibraryColumns();
