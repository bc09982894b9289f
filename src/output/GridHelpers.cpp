/*
 * Helpers used by the list windows: finding a column's item in the row menu's submenu, sizing a
 * combo box's drop-down list and a look-up grid, recognising the middle button, and building the
 * flat buttons and the rows of widgets around a grid. None keeps state; the layout builders
 * install their layout on the panel they are given and return the pieces for the caller to
 * connect.
 */
#include "output/GridHelpers.h"

#include "output/DBGrid.h"
#include "output/Icons.h"
#include "storage/DataSet.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// Room beside the longest item's text, in pixels.
constexpr int DropDownMargin = 10;
constexpr int LookupRowHeight = 17;
constexpr int LookupFrame = 4;

// Matches the submenu by its caption, taking the first item with that text that carries a menu; a
// null popup gives null.
QMenu* ColumnsSubmenu(QMenu* popup) {
    if (!popup)
        return nullptr;
    const QList<QAction*> items = popup->actions();
    for (QAction* item : items) {
        if (item->menu() && item->text() == GridHelpers::ColumnsCaption)
            return item->menu();
    }
    return nullptr;
}

// The first of the longest, longest by bytes: the measure the box's users have always seen.
QString LongestItem(const QComboBox* box) {
    QString longest;
    // Starts at -1 so the first item is taken even when it is empty.
    qsizetype longestBytes = -1;
    for (int i = 0; i < box->count(); ++i) {
        const QString text = box->itemText(i);
        const qsizetype bytes = text.toUtf8().size();
        // Strictly greater, so the first of equal lengths stays. Example: "Ёж" (4 bytes) beats
        // "abc" (3 bytes) though it has fewer characters.
        if (bytes > longestBytes) {
            longest = text;
            longestBytes = bytes;
        }
    }
    return longest;
}

} // namespace

namespace GridHelpers {

QAction* FindColumnMenuItem(QMenu* popup, const QString& caption) {
    QMenu* columns = ColumnsSubmenu(popup);
    if (!columns)
        return nullptr;
    const QList<QAction*> items = columns->actions();
    for (QAction* item : items) {
        if (item->text() == caption)
            return item;
    }
    return nullptr;
}

void FitDropDownWidth(QComboBox* box) {
    // An empty box leaves the list at the box's own width.
    int width = box->width();
    if (box->count() > 0) {
        const int textWidth = box->fontMetrics().horizontalAdvance(LongestItem(box)) + DropDownMargin;
        width = qMax(width, textWidth);
    }
    // Only the list view's minimum width is raised; the combo box widget itself is not resized.
    box->view()->setMinimumWidth(width);
}

// Example: maxRows 8 with 3 rows gives 3 × 17 + 4 = 55 pixels; with 20 rows it gives 8 × 17 + 4 =
// 140.
void FitLookupHeight(TDBGrid* grid, int maxRows) {
    const TDataSet* rows = grid->DataSet();
    // A hidden grid, a missing or closed data set, or one with no rows leaves the height as it is.
    if (!grid->isVisible() || !rows || !rows->Active() || rows->IsEmpty())
        return;
    // Fixed, so that a layout holding the look-up list does not stretch it again.
    grid->setFixedHeight(qMin(maxRows, rows->RecordCount()) * LookupRowHeight + LookupFrame);
}

bool IsMiddleButton(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // The cast is valid only for these mouse-button types; every other event, mouse moves
        // included, answers false.
        return static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
        return false;
    }
}

QToolButton* FlatButton(QWidget* parent, const char* name, const QString& icon, const QString& hint, int size) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIcon(Icons::Get(icon));
    // The icon is 10 pixels smaller than the button, 5 on each side; a size of 24 gives a 14-pixel
    // icon.
    button->setIconSize(QSize(size - 10, size - 10));
    button->setFixedSize(size, size);
    button->setToolTip(hint);
    return button;
}

// Left to right: the label, the caller's box, then the add, delete and rename buttons, with a
// stretch after them that holds them to the left.
TListPanel ListPanel(QWidget* panel, QWidget* box, int buttonSize) {
    TListPanel made;
    made.AddList =
        FlatButton(panel, "AddList", QStringLiteral("add"), QStringLiteral("Создать новый список..."), buttonSize);
    made.DelList =
        FlatButton(panel, "DelList", QStringLiteral("delete"), QStringLiteral("Удалить список..."), buttonSize);
    made.EditList =
        FlatButton(panel, "EditList", QStringLiteral("edit"), QStringLiteral("Переименовать список..."), buttonSize);
    made.Row = new QHBoxLayout(panel);
    made.Row->setContentsMargins(8, 0, 8, 0);
    made.Row->setSpacing(4);
    made.Row->addWidget(new QLabel(QStringLiteral("Список:"), panel));
    // The casts give the initializer list a single element type.
    for (QWidget* widget : {box, static_cast<QWidget*>(made.AddList), static_cast<QWidget*>(made.DelList),
                            static_cast<QWidget*>(made.EditList)})
        made.Row->addWidget(widget);
    made.Row->addStretch(1);
    return made;
}

// The stretch between keeps the left buttons at the left edge and the right one at the right edge
// at any panel width.
QHBoxLayout* ButtonRow(QWidget* panel, const QList<QWidget*>& left, QWidget* right) {
    auto* row = new QHBoxLayout(panel);
    for (QWidget* button : left)
        row->addWidget(button);
    row->addStretch(1);
    row->addWidget(right);
    return row;
}

} // namespace GridHelpers
