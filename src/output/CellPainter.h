#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

// How the list grids paint a cell: a brush by the row's state, then the text placed by the column's alignment.
namespace CellPainter {

enum class Palette { Default, Yellow, Green };

struct CellState {
    bool Highlighted = false; // the current row
    bool Selected = false;    // one of the selected rows
    QColor Background;        // the grid's own colour for this row (main or alternate)
};

struct CellColors {
    QColor Brush;
    QColor Font;
};

// The brush and font colours of a cell; selection wins over the highlight.
CellColors ColorsFor(Palette palette, const CellState& state);
// Left-aligned text starts at (left + 3, top + 1); any other alignment is centred with halves rounded down.
QPoint TextOrigin(const QRect& cell, bool alignLeft, int textWidth, int ascent);

void DrawCellDefault(QPainter& painter, const QRect& cell, const QString& text, bool alignLeft, const CellState& state);
void DrawCellYellow(QPainter& painter, const QRect& cell, const QString& text, bool alignLeft, const CellState& state);
void DrawCellGreen(QPainter& painter, const QRect& cell, const QString& text, bool alignLeft, const CellState& state);
void DrawCell(Palette palette, QPainter& painter, const QRect& cell, const QString& text, bool alignLeft,
              const CellState& state);

} // namespace CellPainter
