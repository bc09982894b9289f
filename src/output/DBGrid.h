#pragma once

#include "output/CellPainter.h"
#include "output/GridColumn.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTableView>
#include <functional>

class QMenu;
class TDataSet;
class TDataSetModel;

// The list grid of every window: shows a data set through designed columns. The grid's current row and the
// data set's cursor are the same thing; several rows can be selected and the order of selecting is kept.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const;
    TDataSetModel* Model() const { return FModel; }

    // Columns by design index; their on-screen order may differ once the user moves them.
    void SetColumns(const QList<TGridColumn>& columns);
    int ColumnCount() const;
    const TGridColumn& Column(int index) const;
    int FindColumnByTitle(const QString& title) const;
    bool IsColumnVisible(int index) const;
    void SetColumnVisible(int index, bool visible);
    // A hidden column keeps its width for when it is shown again.
    int ColumnWidthOf(int index) const;
    void SetColumnWidthOf(int index, int width);
    int ColumnPosition(int index) const;
    void MoveColumnTo(int index, int position);
    void SetTitleImage(int index, int image);
    void ClearSortImages();

    // Widths follow the grid's width while on: numbers, dates and marks as wide as their titles and values need,
    // text columns sharing the rest in proportion to their designed widths.
    void SetAutoSizeColumns(bool on);
    bool AutoSizeColumns() const { return FAutoSize; }
    void FitColumns();

    void SetGridColors(const QColor& main, const QColor& alternate, const QColor& font);
    QColor MainColor() const { return FMainColor; }
    QColor AltColor() const { return FAltColor; }
    // Chooses the painter per row; without a chooser every row uses the default painter.
    void SetPaletteChooser(std::function<CellPainter::Palette(int row)> chooser) { FPaletteFor = std::move(chooser); }
    CellPainter::Palette PaletteFor(int row) const;

    // Selected rows (0-based) in the order they were selected.
    QList<int> SelectedRows() const { return FSelectionOrder; }
    int SelectedCount() const { return int(FSelectionOrder.size()); }
    bool IsRowSelected(int row) const { return FSelected.contains(row); }
    void SelectRow(int row);
    void SelectAllRows();
    void ClearRowSelection();
    int CurrentRow() const;

    void SetRowMenu(QMenu* menu);
    void SetTitleMenu(QMenu* menu);
    QMenu* RowMenu() const { return FRowMenu; }
    QMenu* TitleMenu() const { return FTitleMenu; }
    // The menu a right click opens now: the title menu after a right press in the title row.
    QMenu* ActiveMenu() const { return FActiveMenu; }
    static constexpr int TitleRowHeight = 20;

signals:
    void TitleClick(int column);
    void RowDoubleClicked();
    void EnterPressed();
    void DeletePressed();

public:
    // Typing in the grid goes to the next row whose cell in the current column begins with the typed text, case and
    // ё aside, as the filters compare; letters typed within the keyboard interval add up.
    void keyboardSearch(const QString& search) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int CompactWidth(int index) const;
    bool IsCompact(int index) const;
    void ConnectSelection();
    void TrackSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void FollowCursor();
    void CursorFollowsView(const QModelIndex& current);
    void PopupAt(const QPoint& globalPos);
    void RightPressAt(const QPoint& gridPos);

    int FindRowStartingWith(const QString& text, int fromRow, int column) const;

    TDataSetModel* FModel;
    QString FSearchText;
    QElapsedTimer FSearchTimer;
    QList<int> FSelectionOrder;
    QSet<int> FSelected;
    // The header reports 0 for a hidden section; the width it will come back with is kept here.
    QHash<int, int> FHiddenWidths;
    QMenu* FRowMenu = nullptr;
    QMenu* FTitleMenu = nullptr;
    QMenu* FActiveMenu = nullptr;
    bool FAutoSize = true;
    bool FSyncing = false;
    QColor FMainColor = Qt::white;
    QColor FAltColor = QColor(243, 243, 254);
    std::function<CellPainter::Palette(int)> FPaletteFor;
};
