#pragma once

#include "output/GridColumn.h"

#include <QList>

// The library grid's columns in their designed order.
QList<TGridColumn> LibraryColumns();
