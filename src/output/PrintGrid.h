#pragma once

#include <QString>

class TDBGrid;

// Shows the print preview of the grid's rows through the report template of its window (every visible column
// for a window without one), from which the user prints or saves a PDF. The title is the report's Title
// variable. A missing or damaged template throws before anything is shown.
void PrintGrid(TDBGrid& grid, const QString& title);
