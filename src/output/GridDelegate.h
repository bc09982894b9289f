#pragma once

#include <QStyledItemDelegate>

class TDBGrid;

// Paints every cell of a grid through the shared cell painters.
class TGridDelegate : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TDBGrid* grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TDBGrid* FGrid;
};
