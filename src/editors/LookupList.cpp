/*
 * Turns a plain edit plus a data grid into a type-ahead list. Search binds the edit's text as a
 * LIKE pattern, opens or refreshes the query, moves to its first row, then shows the grid sized to
 * the rows or hides it when there are none. The query's current record is the list's current row:
 * Up and Down in the edit move the record, AfterScroll lets MarkCurrent select the matching grid
 * row, and Enter or a click emits Picked so the owner reads that record. One event filter on both
 * the edit and the grid handles the keys and hides the list when the focus leaves both.
 */
#include "editors/LookupList.h"

#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "output/GridHelpers.h"
#include "shell/ErrorHandler.h"
#include "storage/DataSet.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

// The single column is as wide as the grid, so callers set the grid's geometry before calling
// this.
void TLookupList::Style(TDBGrid* grid, const QString& field, bool columnLines) {
    TGridColumn column;
    column.FieldName = field;
    column.Width = grid->width();
    grid->SetColumns({column});
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // The header's font-based minimum would otherwise win over the row height the list is sized for.
    grid->verticalHeader()->setMinimumSectionSize(LookupRowHeight);
    grid->verticalHeader()->setDefaultSectionSize(LookupRowHeight);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setShowGrid(true);
    grid->setFrameShape(QFrame::Box);
    // Only row lines unless the window asks for column lines too; a one-column list draws none between columns.
    grid->setStyleSheet(columnLines ? QStringLiteral("QTableView { gridline-color: silver; }")
                                    : QStringLiteral("QTableView { gridline-color: #dcdcdc; }"));
    grid->SetGridColors(QColor(243, 243, 252), QColor(243, 243, 252), Qt::black);
}

TLookupList::TLookupList(QLineEdit* edit, TDBGrid* grid, TDataSet* query, QObject* parent)
    : QObject(parent), FEdit(edit), FGrid(grid), FQuery(query) {
    FGrid->SetDataSet(FQuery);
    FGrid->hide();
    // Both widgets are filtered, so their keys and focus changes reach eventFilter.
    FEdit->installEventFilter(this);
    FGrid->installEventFilter(this);
    // With FEnterInListPicks off, Enter inside the grid picks nothing. A click still picks.
    connect(FGrid, &TDBGrid::EnterPressed, this, [this] {
        if (FEnterInListPicks)
            emit Picked();
    });
    // A click on empty space below the rows gives an invalid index and picks nothing.
    connect(FGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit Picked();
    });
    // Every move of the query's record, including those made by Move and First, updates the grid's
    // selection.
    connect(FQuery, &TDataSet::AfterScroll, this, &TLookupList::MarkCurrent);
}

void TLookupList::BindText() {
    // Bound as a value, so a quote or a percent sign typed by the user is only a character of the pattern.
    FQuery->SetParam(QStringLiteral("T"), QStringLiteral("%") + FEdit->text() + QStringLiteral("%"));
}

void TLookupList::Search() {
    BindText();
    // The first search opens the query. Later searches refresh it so the new pattern takes effect.
    if (FQuery->Active())
        FQuery->Refresh();
    else
        FQuery->Open();
    // A new pattern starts at its first match; the old row number means nothing in the new rows.
    FQuery->First();
    // No matches hide the list instead of showing an empty box.
    if (FQuery->IsEmpty()) {
        FGrid->hide();
        return;
    }
    ShowSized();
}

void TLookupList::ShowSized() {
    FGrid->show();
    // raise puts the grid above the sibling fields it overlaps, such as a comment field under it.
    FGrid->raise();
    GridHelpers::FitLookupHeight(FGrid, MaxRows);
    MarkCurrent();
}

void TLookupList::Hide() {
    FGrid->hide();
}

bool TLookupList::HasRows() const {
    // This stays false before the first Search, because the query is not yet open.
    return FQuery->Active() && !FQuery->IsEmpty();
}

void TLookupList::MarkCurrent() {
    // The early return avoids selecting a row in a model that has none yet.
    if (!HasRows() || FGrid->Model()->rowCount() == 0)
        return;
    // RecNo counts from 1 and grid rows from 0, so record 3 is grid row 2.
    const QModelIndex index = FGrid->Model()->index(FQuery->RecNo() - 1, 0);
    FGrid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FGrid->scrollTo(index);
}

// Only the query's record moves here; the grid follows through AfterScroll and MarkCurrent.
void TLookupList::Move(bool down) {
    if (!HasRows())
        return;
    if (down)
        FQuery->Next();
    else
        FQuery->Prior();
}

// Returning true consumes the key, so Up, Down and Enter never reach the edit itself. Enter emits
// Picked even with no rows, and the owner must handle that case. Every other key is left to the
// edit.
bool TLookupList::EditKey(int key) {
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        Move(key == Qt::Key_Down);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit Picked();
        return true;
    default:
        return false;
    }
}

void TLookupList::EditFocusLost() {
    // The list stays while the user moves into it to click a row.
    if (QApplication::focusWidget() != FGrid)
        FGrid->hide();
}

bool TLookupList::eventFilter(QObject* watched, QEvent* event) {
    bool consumed = false;
    ErrorHandler::Guard([&] {
        if (watched == FEdit) {
            if (event->type() == QEvent::KeyPress) {
                const auto* key = static_cast<QKeyEvent*>(event);
                // Keys held with Ctrl or Alt are not taken by the list, so combinations such as
                // Ctrl+Enter stay with the edit and the window.
                if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                    consumed = EditKey(key->key());
            } else if (event->type() == QEvent::MouseButtonPress) {
                // A left click into the edit brings the list back while the last search still has
                // rows, unless SetClickShows turned this off.
                if (FClickShows && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && HasRows())
                    ShowSized();
            } else if (event->type() == QEvent::FocusOut) {
                EditFocusLost();
            }
        } else if (watched == FGrid && event->type() == QEvent::FocusOut) {
            // Together with EditFocusLost, this keeps the list while the focus moves between the
            // edit and the grid, and hides it when the focus goes anywhere else.
            if (QApplication::focusWidget() != FEdit)
                FGrid->hide();
        }
    });
    // Only keys taken by EditKey are stopped. Focus and mouse events always go on to their widget.
    return consumed || QObject::eventFilter(watched, event);
}
