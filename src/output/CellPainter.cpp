/*
 * Paints one list-grid cell. DrawCell asks ColorsFor for a brush and a font colour, fills the
 * cell, shortens the text with an ellipsis to fit, and draws it at the point TextOrigin works out.
 * The yellow and green palettes use fixed brushes for each row state. The default palette takes
 * the selection, highlight and font colours from the settings, and otherwise uses the row's own
 * background. The three named wrappers only fix the palette argument.
 */
#include "output/CellPainter.h"

#include "shell/Settings.h"

#include <QFontMetrics>
#include <QPainter>

namespace CellPainter {

namespace {
// Three brushes for one fixed palette, picked by row state; FixedColors chooses the text colour.
struct FixedPalette {
    QColor Normal;
    QColor Highlighted;
    QColor Selected;
};

const FixedPalette Yellow{QColor(254, 255, 191), QColor(233, 232, 171), QColor(173, 165, 1)};
const FixedPalette Green{QColor(203, 255, 198), QColor(167, 237, 170), QColor(87, 172, 2)};

// Selected cells get white text; highlighted and plain cells take the settings' main font colour.
CellColors FixedColors(const FixedPalette& palette, const CellState& state) {
    if (state.Selected)
        return {palette.Selected, Qt::white};
    if (state.Highlighted)
        return {palette.Highlighted, Settings().MainFontColor};
    return {palette.Normal, Settings().MainFontColor};
}
} // namespace

CellColors ColorsFor(Palette palette, const CellState& state) {
    if (palette == Palette::Yellow)
        return FixedColors(Yellow, state);
    if (palette == Palette::Green)
        return FixedColors(Green, state);
    const TSettings& s = Settings();
    if (state.Selected)
        return {s.SelColor, s.SelFontColor};
    if (state.Highlighted)
        return {s.HlColor, s.HlFontColor};
    // Only the default palette uses the grid's main or alternate row colour; the fixed palettes
    // ignore state.Background.
    return {state.Background, s.MainFontColor};
}

QPoint TextOrigin(const QRect& cell, bool alignLeft, int textWidth, int ascent) {
    const int left = cell.left();
    // right is one past the last pixel, so right - left is the full width. Example: a cell at x=10
    // that is 101 wide, with text 40 wide, gives 10 + 50 - 20 = 40.
    const int right = cell.right() + 1;
    if (alignLeft)
        return QPoint(left + 3, cell.top() + 1 + ascent);
    return QPoint(left + (right - left) / 2 - textWidth / 2, cell.top() + 2 + ascent);
}

void DrawCell(Palette palette, QPainter& painter, const QRect& cell, const QString& text, bool alignLeft,
              const CellState& state) {
    const CellColors colors = ColorsFor(palette, state);
    painter.fillRect(cell, colors.Brush);
    const QFontMetrics metrics(painter.font());
    // Leaves 4 pixels of the width free; centring then uses the width of the shortened text.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, cell.width() - 4);
    painter.setPen(colors.Font);
    painter.drawText(TextOrigin(cell, alignLeft, metrics.horizontalAdvance(shown), metrics.ascent()), shown);
}

void DrawCellDefault(QPainter& painter, const QRect& cell, const QString& text, bool alignLeft,
                     const CellState& state) {
    DrawCell(Palette::Default, painter, cell, text, alignLeft, state);
}

void DrawCellYellow(QPainter& painter, const QRect& cell, const QString& text, bool alignLeft, const CellState& state) {
    DrawCell(Palette::Yellow, painter, cell, text, alignLeft, state);
}

void DrawCellGreen(QPainter& painter, const QRect& cell, const QString& text, bool alignLeft, const CellState& state) {
    DrawCell(Palette::Green, painter, cell, text, alignLeft, state);
}

} // namespace CellPainter
