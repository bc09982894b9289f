#pragma once

#include "booklists/ListShelf.h"
#include "formats/booklist/ListBookRec.h"
#include "output/CellPainter.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QToolButton;
class TColumnMenus;
class TDBGrid;
class TDataSet;
class TGridQuery;
class TListAddFm;
class TListWindow;
class TSQLGen;
class TTomeStorage;

// The book lists window: one saved list at a time, chosen at the top, with what the library knows of each book
// (read, planned). Chosen books become plans on a wish list; lists are renamed and deleted here.
class TListsFm : public QWidget {
    Q_OBJECT
public:
    explicit TListsFm(QWidget* parent = nullptr);
    ~TListsFm() override;

    QComboBox* ListsCmb;
    QToolButton* AddList;
    QToolButton* DelList;
    QToolButton* EditList;
    QToolButton* PrintBtn;
    QToolButton* ExportBtn;
    TDBGrid* ListGd;
    TDataSet* ListQr;
    QToolButton* AddBtn;
    QToolButton* SelectAllBtn;
    QToolButton* PlanBtn;
    QToolButton* CloseBtn;
    QMenu* ListPopup;
    QAction* WishItm;
    QAction* SelectAllItm;
    QAction* ExportItm;
    QAction* PrintItm;

    TTomeStorage& Storage() const;
    const TListShelf& Shelf() const { return FShelf; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* BuildTopPanel();
    QWidget* BuildBottomPanel();
    void BuildPopup();
    void BuildGrid();
    void BindKeys();
    void BindSlots();

    void CreateWorkTables();
    void ClearLists();
    void LoadLists();
    void ReportScanErrors();
    // Loads the list at the box's position into Lists; the caller opens the query.
    void FillFromSelected();
    void Reactivate();
    void ShowFirstList();
    bool HasRows() const;
    QList<ListBookRec> BooksOfRows(const QList<int>& rows) const;
    CellPainter::Palette RowPalette(int row) const;

    void ListsCmbSelect();
    void ListGdTitleClick(int column);
    void PlanBtnClick();
    void SelectAllBtnClick();
    void ExportBtnClick();
    void PrintBtnClick();
    void AddListClick();
    void AddBtnClick();
    // Shows the editor; false when it was cancelled, after putting the list on screen back into Lists.
    bool RunEditor(TListAddFm& editor);
    void EditListClick();
    void DelListClick();

    std::unique_ptr<TSQLGen> FBuilder;
    std::unique_ptr<TGridQuery> FGridQuery;
    std::unique_ptr<TListWindow> FList;
    TColumnMenus* FColumnMenus = nullptr;
    TListShelf FShelf;
    // The scan errors already shown: the error box re-activates the window, which scans again.
    QStringList FReportedErrors;
    // The window was left for one of its own dialogs: coming back keeps the list on screen.
    bool FLeftForDialog = false;
    bool FWorkTables = false;
    // The database's change stamp just after the chosen list was filled in.
    quint64 FFilledStamp = 0;
};
