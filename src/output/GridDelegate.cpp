#include "output/GridDelegate.h"

#include "output/DBGrid.h"
#include "output/DataSetModel.h"

#include <QPainter>

TGridDelegate::TGridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    CellPainter::CellState state;
    state.Highlighted = row == FGrid->CurrentRow();
    state.Selected = FGrid->IsRowSelected(row);
    state.Background = row % 2 ? FGrid->AltColor() : FGrid->MainColor();
    const TGridColumn& column = FGrid->Column(index.column());
    const bool alignLeft = (column.Alignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    CellPainter::DrawCell(FGrid->PaletteFor(row), *painter, option.rect,
                          FGrid->Model()->DisplayText(row, index.column()), alignLeft, state);
    painter->restore();
}
