#pragma once

#include "output/GridColumn.h"

#include <QList>

// The plans grid's columns in their designed order.
QList<TGridColumn> WishListColumns();
