/*
 * A table view over a data-set model in which the view's current row and the data set's record
 * number follow each other; FSyncing stops either move from echoing back. Selection is copied into
 * FSelected and FSelectionOrder from the selection model's signals, and both are emptied on every
 * model reset. Column widths go through the header, and FHiddenWidths keeps the widths the header
 * will not report for hidden columns. While auto-sizing is on, FitColumns works the widths out
 * again on each resize. A right press picks the title menu or the row menu by where it lands, and
 * Enter, Delete and typed text become signals or a row search.
 */
#include "output/DBGrid.h"

#include "output/DataSetModel.h"
#include "output/GridDelegate.h"
#include "shell/ErrorHandler.h"
#include "storage/DataSet.h"
#include "storage/TextFold.h"
#include "storage/TomeError.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPolygon>

namespace {
// The sort arrows shown in column titles: image 0 ascending, image 1 descending.
QIcon ArrowIcon(bool up) {
    // Draws a 10x10 grey triangle on a transparent pixmap: pointing up for ascending, down for
    // descending.
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 90, 110));
    const QPolygon triangle = up ? QPolygon({QPoint(5, 2), QPoint(9, 8), QPoint(1, 8)})
                                 : QPolygon({QPoint(1, 2), QPoint(9, 2), QPoint(5, 8)});
    painter.drawPolygon(triangle);
    return QIcon(pixmap);
}
} // namespace

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), FModel(new TDataSetModel(this)) {
    FModel->SetArrowIcons(ArrowIcon(true), ArrowIcon(false));
    setModel(FModel);
    setItemDelegate(new TGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    QHeaderView* titles = horizontalHeader();
    titles->setSectionsMovable(true);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setMinimumSectionSize(16);
    // The title row has a fixed height of TitleRowHeight, which RightPressAt uses to tell a title
    // press from a row press.
    titles->setFixedHeight(TitleRowHeight);
    // Both the header and its viewport are filtered, so a right press on either one reaches
    // eventFilter.
    titles->installEventFilter(this);
    titles->viewport()->installEventFilter(this);
    QHeaderView* indicator = verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setDefaultSectionSize(fontMetrics().height() + 4);
    indicator->setFixedWidth(12);
    indicator->setDefaultAlignment(Qt::AlignCenter);
    connect(titles, &QHeaderView::sectionClicked, this, &TDBGrid::TitleClick);
    // Must come after setModel: it connects to the selection model that setModel created.
    ConnectSelection();
}

void TDBGrid::ConnectSelection() {
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TDBGrid::TrackSelection);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { CursorFollowsView(current); });
    // A reset renumbers the rows, so the stored selection no longer refers to the right rows.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        FSelectionOrder.clear();
        FSelected.clear();
    });
}

void TDBGrid::SetDataSet(TDataSet* dataSet) {
    // Drops every link to the previous data set, so its scrolls and read errors stop reaching this
    // grid.
    if (TDataSet* old = FModel->DataSet())
        disconnect(old, nullptr, this, nullptr);
    FModel->SetDataSet(dataSet);
    if (dataSet) {
        // The first screenful shows as soon as it is read; the grid takes the rest as it comes.
        dataSet->SetReadInSteps(true);
        connect(dataSet, &TDataSet::AfterScroll, this, &TDBGrid::FollowCursor);
        connect(dataSet, &TDataSet::ReadFailed, this,
                [](const QString& message) { ErrorHandler::Guard([&] { throw EDatabaseError(message); }); });
    }
    // Runs even with no data set; CurrentRow then returns -1 and FollowCursor does nothing.
    FollowCursor();
}

TDataSet* TDBGrid::DataSet() const {
    return FModel->DataSet();
}

void TDBGrid::SetColumns(const QList<TGridColumn>& columns) {
    FModel->SetColumns(columns);
    FHiddenWidths.clear();
    for (int i = 0; i < columns.size(); ++i) {
        horizontalHeader()->resizeSection(i, columns[i].Width);
        // A hidden column's designed width is stored here as well, because the header reports 0
        // for it.
        if (!columns[i].Visible)
            FHiddenWidths.insert(i, columns[i].Width);
        setColumnHidden(i, !columns[i].Visible);
    }
    // Fitting runs after all columns have their designed widths, which FitColumns uses as
    // proportions.
    if (FAutoSize)
        FitColumns();
}

int TDBGrid::ColumnCount() const {
    return int(FModel->Columns().size());
}

const TGridColumn& TDBGrid::Column(int index) const {
    return FModel->Columns().at(index);
}

int TDBGrid::FindColumnByTitle(const QString& title) const {
    // In the order the user sees the columns.
    for (int position = 0; position < ColumnCount(); ++position) {
        const int index = horizontalHeader()->logicalIndex(position);
        if (Column(index).Title == title)
            return index;
    }
    return -1;
}

bool TDBGrid::IsColumnVisible(int index) const {
    return !isColumnHidden(index);
}

void TDBGrid::SetColumnVisible(int index, bool visible) {
    // An out-of-range index, such as the -1 that FindColumnByTitle gives for an unknown title, is
    // ignored.
    if (index < 0 || index >= ColumnCount())
        return;
    // The column design in the model records visibility too, so it matches what is shown.
    FModel->Column(index).Visible = visible;
    // The width is saved only when a shown column is hidden; hiding it twice would otherwise
    // overwrite the saved width.
    if (!visible && !isColumnHidden(index))
        FHiddenWidths.insert(index, ColumnWidthOf(index));
    setColumnHidden(index, !visible);
    if (FAutoSize)
        FitColumns();
}

int TDBGrid::ColumnWidthOf(int index) const {
    if (isColumnHidden(index))
        return FHiddenWidths.value(index, Column(index).Width);
    return horizontalHeader()->sectionSize(index);
}

void TDBGrid::SetColumnWidthOf(int index, int width) {
    // The header keeps the size of a hidden section for its return, but does not report it.
    if (isColumnHidden(index))
        FHiddenWidths.insert(index, width);
    horizontalHeader()->resizeSection(index, width);
}

int TDBGrid::ColumnPosition(int index) const {
    return horizontalHeader()->visualIndex(index);
}

void TDBGrid::MoveColumnTo(int index, int position) {
    QHeaderView* titles = horizontalHeader();
    // moveSection works on visual positions, so the design index is first turned into its current
    // position.
    titles->moveSection(titles->visualIndex(index), position);
}

void TDBGrid::SetTitleImage(int index, int image) {
    FModel->SetTitleImage(index, image);
}

void TDBGrid::ClearSortImages() {
    // -1 matches neither arrow image, so no title shows an arrow.
    for (int i = 0; i < ColumnCount(); ++i)
        FModel->SetTitleImage(i, -1);
}

void TDBGrid::SetAutoSizeColumns(bool on) {
    FAutoSize = on;
    // Turning auto-size off leaves the widths as they are.
    if (on)
        FitColumns();
}

// Numbers, dates, ratings and yes/no marks (the centred columns and the row number) take what their title and
// values need; the text columns share the rest in the proportions of their designed widths, so titles are not
// cut while a date column takes a third of the grid.
int TDBGrid::CompactWidth(int index) const {
    const QFontMetrics header(horizontalHeader()->font());
    // Room for the sort arrow and the section's margins beside the title.
    int width = header.horizontalAdvance(Column(index).Title) + 28;
    const QFontMetrics cells(font());
    if (Column(index).RowNumber)
        return qMax(width, cells.horizontalAdvance(QString::number(qMax(9999, FModel->rowCount()))) + 12);
    // Only the first 200 rows are measured, so the cost stays bounded on large sets; a wider value
    // further down is not counted.
    const int sample = qMin(FModel->rowCount(), 200);
    for (int row = 0; row < sample; ++row)
        width = qMax(width, cells.horizontalAdvance(FModel->index(row, index).data().toString()) + 12);
    return width;
}

bool TDBGrid::IsCompact(int index) const {
    // Centred columns and the row-number column count as compact; all others are text columns.
    return Column(index).RowNumber || (Column(index).Alignment & Qt::AlignHCenter);
}

void TDBGrid::FitColumns() {
    // A hidden grid has no width of its own yet; fitting then would shrink every column to almost nothing, and
    // a window that remembers widths would keep those. Showing the grid resizes it, and fits it then.
    if (!isVisible())
        return;
    const int available = viewport()->width();
    // A zero or negative viewport width leaves the widths unchanged.
    if (available <= 0)
        return;
    QList<int> widths(ColumnCount(), 0);
    int compact = 0;
    int designed = 0;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (!IsColumnVisible(i))
            continue;
        if (IsCompact(i)) {
            widths[i] = CompactWidth(i);
            compact += widths[i];
        } else {
            // qMax(1, ...) gives a text column designed with width 0 a share, and keeps designed
            // above zero whenever a text column is visible.
            designed += qMax(1, Column(i).Width);
        }
    }
    // Without text columns, or without room for them, every column shares the width as designed.
    const int rest = available - compact;
    // Sharing everything happens with no text columns or with less than 64 pixels left, four
    // columns at the 16-pixel minimum. Example: 500 available with 460 taken by compact columns
    // leaves 40, so all columns share.
    const bool shareAll = designed == 0 || rest < 16 * 4;
    if (shareAll)
        designed += compact;
    int used = 0;
    int last = -1;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (!IsColumnVisible(i))
            continue;
        int width = widths[i];
        if (shareAll)
            width = qMax(16, (IsCompact(i) ? widths[i] : qMax(1, Column(i).Width)) * available / designed);
        else if (!IsCompact(i))
            width = qMax(16, qMax(1, Column(i).Width) * rest / designed);
        horizontalHeader()->resizeSection(i, width);
        used += width;
        last = i;
    }
    // The rounding remainder goes to the last column so the titles end at the grid's edge.
    if (last >= 0 && used < available)
        horizontalHeader()->resizeSection(last, ColumnWidthOf(last) + available - used);
}

// The alternate colour is only stored for AltColor; the palette receives the main colour as Base
// and the font colour as Text.
void TDBGrid::SetGridColors(const QColor& main, const QColor& alternate, const QColor& font) {
    FMainColor = main;
    FAltColor = alternate;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, main);
    palette.setColor(QPalette::Text, font);
    setPalette(palette);
    viewport()->update();
}

CellPainter::Palette TDBGrid::PaletteFor(int row) const {
    // With no chooser set, every row paints with the default palette.
    return FPaletteFor ? FPaletteFor(row) : CellPainter::Palette::Default;
}

void TDBGrid::TrackSelection(const QItemSelection& selected, const QItemSelection& deselected) {
    bool removed = false;
    for (const QItemSelectionRange& range : deselected) {
        // A deselected range can hold rows that another range still selects, so each row is
        // checked against the selection model before it leaves FSelected.
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (!selectionModel()->isRowSelected(row, QModelIndex()))
                removed |= FSelected.remove(row);
        }
    }
    // The order is rebuilt only when rows left, and the rows that remain keep their relative
    // order.
    if (removed) {
        QList<int> kept;
        for (int row : std::as_const(FSelectionOrder))
            if (FSelected.contains(row))
                kept << row;
        FSelectionOrder = kept;
    }
    // Newly selected rows go to the end of the order; rows already recorded keep their place.
    for (const QItemSelectionRange& range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (!FSelected.contains(row)) {
                FSelected.insert(row);
                FSelectionOrder << row;
            }
        }
    }
    viewport()->update();
}

void TDBGrid::SelectRow(int row) {
    if (row < 0 || row >= FModel->rowCount())
        return;
    // Adds the whole row to the selection and leaves the current row and the other selected rows
    // as they are.
    selectionModel()->select(FModel->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TDBGrid::SelectAllRows() {
    // Every row, not only those read so far.
    if (TDataSet* ds = DataSet())
        ds->ReadAll();
    // Counted after ReadAll, so the count covers every row.
    const int rows = FModel->rowCount();
    if (rows == 0 || ColumnCount() == 0)
        return;
    const QItemSelection all(FModel->index(0, 0), FModel->index(rows - 1, ColumnCount() - 1));
    // ClearAndSelect replaces any earlier selection; TrackSelection appends the rows not already
    // recorded in top-to-bottom order.
    selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TDBGrid::ClearRowSelection() {
    selectionModel()->clearSelection();
}

int TDBGrid::CurrentRow() const {
    const TDataSet* ds = DataSet();
    // RecNo is 1-based and grid rows are 0-based; -1 means there is no data set or it is closed.
    return ds && ds->Active() ? ds->RecNo() - 1 : -1;
}

void TDBGrid::FollowCursor() {
    const int row = CurrentRow();
    // FSyncing makes this return while CursorFollowsView moves the data set, and stops the
    // current-row change below from moving the data set back.
    if (row < 0 || FSyncing)
        return;
    FSyncing = true;
    // Uses the column at the left edge of the view, or column 0 when no column is there.
    int column = horizontalHeader()->logicalIndexAt(0);
    if (column < 0)
        column = 0;
    const QModelIndex target = FModel->index(row, column);
    if (currentIndex().row() != row)
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    scrollTo(target);
    FSyncing = false;
    // The row indicator marks the cursor's record, so every row header is asked to repaint; qMax
    // keeps the range from going negative on an empty model.
    emit FModel->headerDataChanged(Qt::Vertical, 0, qMax(0, FModel->rowCount() - 1));
    viewport()->update();
}

void TDBGrid::CursorFollowsView(const QModelIndex& current) {
    if (FSyncing || !current.isValid() || !DataSet() || !DataSet()->Active())
        return;
    FSyncing = true;
    // If the data set sends AfterScroll during SetRecNo, FollowCursor returns at once because
    // FSyncing is set.
    DataSet()->SetRecNo(current.row() + 1);
    FSyncing = false;
    emit FModel->headerDataChanged(Qt::Vertical, 0, qMax(0, FModel->rowCount() - 1));
    viewport()->update();
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    // Enter and Delete never reach QTableView; the owner acts on the signals instead.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit EnterPressed();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        emit DeletePressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::keyboardSearch(const QString& search) {
    if (search.isEmpty() || FModel->rowCount() == 0)
        return;
    // A key typed within the application's keyboard input interval after the previous one extends
    // the search text; a longer pause starts the search over.
    const bool goesOn = FSearchTimer.isValid() && FSearchTimer.elapsed() <= QApplication::keyboardInputInterval();
    FSearchTimer.start();
    FSearchText = goesOn ? FSearchText + search : search;
    // The same letter again steps to its next row; a new search starts below the current row, a growing one at it.
    QString text = FSearchText;
    // Example: typing "a" three times gives "aaa", which is one repeated letter, so the search is
    // for "a" from the row after the current one and steps through the rows starting with a.
    const bool sameLetter = text.size() > 1 && text.count(text.front()) == text.size();
    if (sameLetter)
        text = text.front();
    const QModelIndex current = currentIndex();
    // Without a current index, the search runs in the column at the left edge of the view.
    const int column = current.isValid() ? current.column() : qMax(0, horizontalHeader()->logicalIndexAt(0));
    const int currentRow = current.isValid() ? current.row() : -1;
    // Example: with current row 5, a fresh "b" searches from 6, while a continued "bo" searches
    // from 5, so the row that matched "b" can still match.
    const int from = !goesOn || sameLetter || currentRow < 0 ? currentRow + 1 : currentRow;
    const int row = FindRowStartingWith(text, from, column);
    if (row >= 0)
        setCurrentIndex(FModel->index(row, column));
}

int TDBGrid::FindRowStartingWith(const QString& text, int fromRow, int column) const {
    const int rows = FModel->rowCount();
    for (int step = 0; step < rows; ++step) {
        // Wraps past the last row to row 0, so each row is checked once. Example: 10 rows starting
        // from 8 checks 8, 9, then 0 to 7.
        const int row = (fromRow + step) % rows;
        const QString cell = FModel->data(FModel->index(row, column), Qt::DisplayRole).toString();
        if (TextFold::StartsWith(cell, text))
            return row;
    }
    return -1;
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // The base class handles the click first; the signal fires only for a left double-click on a
    // cell, not on empty space below the rows.
    if (event->button() == Qt::LeftButton && indexAt(event->pos()).isValid())
        emit RowDoubleClicked();
}

void TDBGrid::RightPressAt(const QPoint& gridPos) {
    // gridPos is in the grid's own coordinates, where the title row takes the top TitleRowHeight
    // pixels; with no title menu, every right press picks the row menu.
    FActiveMenu = gridPos.y() <= TitleRowHeight && FTitleMenu ? FTitleMenu : FRowMenu;
}

void TDBGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The viewport lies below the title row, so the point is mapped into grid coordinates
        // before the height test.
        RightPressAt(viewport()->mapTo(this, event->pos()));
        // A right click moves the cursor to the row under the pointer without changing the selection.
        const QModelIndex index = indexAt(event->pos());
        if (index.isValid() && FActiveMenu == FRowMenu)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        // Right presses never reach the base class, so they never change the selection; the menu
        // opens later from contextMenuEvent.
        return;
    }
    QTableView::mousePressEvent(event);
}

bool TDBGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched != horizontalHeader() && watched != horizontalHeader()->viewport())
        return QTableView::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            auto* widget = static_cast<QWidget*>(watched);
            // A right press on the header opens the menu at once and is consumed, so the header
            // itself never acts on it.
            RightPressAt(widget->mapTo(this, mouse->position().toPoint()));
            PopupAt(mouse->globalPosition().toPoint());
            return true;
        }
    }
    if (event->type() == QEvent::ContextMenu)
        return true; // the press already opened the title menu
    return QTableView::eventFilter(watched, event);
}

void TDBGrid::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened from the keyboard always shows the row menu; a mouse menu keeps what the right
    // press chose.
    if (event->reason() != QContextMenuEvent::Mouse)
        FActiveMenu = FRowMenu;
    PopupAt(event->globalPos());
}

void TDBGrid::PopupAt(const QPoint& globalPos) {
    // Falls back to the row menu; with neither menu set, nothing opens.
    if (!FActiveMenu)
        FActiveMenu = FRowMenu;
    if (FActiveMenu)
        FActiveMenu->popup(globalPos);
}

void TDBGrid::SetRowMenu(QMenu* menu) {
    FRowMenu = menu;
    // A new row menu also becomes the active one, so the next menu that opens is this one.
    FActiveMenu = menu;
}

void TDBGrid::SetTitleMenu(QMenu* menu) {
    FTitleMenu = menu;
    if (menu)
        connect(menu, &QMenu::aboutToHide, this, [this] { FActiveMenu = FRowMenu; });
}

void TDBGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // Fits after the base class has resized the viewport, whose width FitColumns reads.
    if (FAutoSize)
        FitColumns();
}
