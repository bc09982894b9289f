#pragma once

#include "output/GridColumn.h"

#include <QList>

// The journal grid's columns in their designed order.
QList<TGridColumn> JournalColumns();
