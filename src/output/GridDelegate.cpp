/*
 * Paints each cell from the grid's own state rather than from the item option: the current row,
 * the selection, the alternating background, the row's palette and the column's alignment, all
 * through CellPainter::DrawCell.
 */
#include "output/GridDelegate.h"

#include "output/DBGrid.h"
#include "output/DataSetModel.h"

#include <QPainter>

namespace {
// No cell is wide enough for more: a longer text is cut before it is measured, never inside a character.
constexpr qsizetype MaxPaintedChars = 1000;

QString PaintedText(QString text) {
    if (text.size() <= MaxPaintedChars)
        return text;
    qsizetype end = MaxPaintedChars;
    // A cut between the halves of a surrogate pair would leave one half alone; with a high
    // surrogate as the 1000th unit, the text keeps 999.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    text.truncate(end);
    return text;
}
} // namespace

TGridDelegate::TGridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    CellPainter::CellState state;
    state.Highlighted = row == FGrid->CurrentRow();
    state.Selected = FGrid->IsRowSelected(row);
    // Odd rows take the alternate colour, even rows, row 0 first, the main one.
    state.Background = row % 2 ? FGrid->AltColor() : FGrid->MainColor();
    const TGridColumn& column = FGrid->Column(index.column());
    // Only left alignment is passed on; centred and right-aligned both count as not left.
    const bool alignLeft = (column.Alignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
    // Saved and restored so the clip and font set here do not reach the next cell.
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    CellPainter::DrawCell(FGrid->PaletteFor(row), *painter, option.rect,
                          PaintedText(FGrid->Model()->DisplayText(row, index.column())), alignLeft, state);
    painter->restore();
}
