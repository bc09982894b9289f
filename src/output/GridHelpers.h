#pragma once

#include <QString>

class QAction;
class QComboBox;
class QEvent;
class QHBoxLayout;
class QToolButton;
class QWidget;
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

// A press, double click or release of the middle mouse button: the windows' gesture for clearing a field.
bool IsMiddleButton(const QEvent* event);

// A flat square tool button with one of the program's icons and its hint.
QToolButton* FlatButton(QWidget* parent, const char* name, const QString& icon, const QString& hint, int size);

// The bottom row of a list window: the list's buttons on the left, the closing one alone on the right.
QHBoxLayout* ButtonRow(QWidget* panel, const QList<QWidget*>& left, QWidget* right);

// The row over a list window's grid: "Список:", the box of lists and its create, delete and rename buttons.
struct TListPanel {
    QHBoxLayout* Row;
    QToolButton* AddList;
    QToolButton* DelList;
    QToolButton* EditList;
};
TListPanel ListPanel(QWidget* panel, QWidget* box, int buttonSize);

} // namespace GridHelpers
