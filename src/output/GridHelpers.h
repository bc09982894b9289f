#pragma once

#include <QString>

class QAction;
class QComboBox;
class QMenu;
class TDBGrid;

// Small helpers shared by the list windows and editors.
namespace GridHelpers {

// Caption of the row menu's submenu with one check item per column.
inline const QString ColumnsCaption = QStringLiteral("Столбцы");

// The first item of the popup's "Столбцы" submenu captioned exactly so; null when there is none.
QAction* FindColumnMenuItem(QMenu* popup, const QString& caption);

// Widens the box's drop-down list to its longest item (by UTF-8 length) plus 10 pixels, never narrower than
// the box; the box itself keeps its width. Call it when the box is about to drop down.
void FitDropDownWidth(QComboBox* box);

// A shown look-up grid with rows becomes high enough for min(maxRows, rows) rows of 17 pixels plus 4.
void FitLookupHeight(TDBGrid* grid, int maxRows);

} // namespace GridHelpers
