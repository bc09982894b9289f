#pragma once

#include "output/GridColumn.h"

#include <QList>

// The five columns of the lists grid; a matched plan or journal entry reads "Да".
QList<TGridColumn> ListsColumns();
