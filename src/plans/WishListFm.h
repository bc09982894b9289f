#pragma once

#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolButton;
class TColumnMenus;
class TDBGrid;
class TDataSet;
class TGridQuery;
class TListWindow;
class TSQLGen;
class TTomeStorage;
class TWishListBox;
class TWishListCommands;

// The plans window: one wish list at a time, chosen in the box at the top, as a grid of its books. Lists are
// made, renamed and deleted here; plans are added and edited through the plan editor, deleted, moved to another
// list through the chooser, or moved into the reading journal with today's date as start or end if wanted.
class TWishListFm : public QWidget {
    Q_OBJECT
public:
    explicit TWishListFm(QWidget* parent = nullptr);
    ~TWishListFm() override;

    TWishListBox* WLNameCmb;
    QToolButton* AddList;
    QToolButton* DelList;
    QToolButton* EditList;
    TDBGrid* ListGd;
    TDataSet* ListQr;
    QToolButton* AddBtn;
    QToolButton* DelBtn;
    QToolButton* SelectAllBtn;
    QToolButton* ReadBtn;
    QToolButton* CloseBtn;
    QStatusBar* StatusBar;
    QLabel* PositionPanel;
    QLabel* MessagePanel;
    QMenu* WLPopup;
    QAction* DelItm;
    QAction* MoveToReadItm;
    QAction* MoveItm;
    QAction* FindAuthorItm;
    QAction* FindAuthorBooksItm;
    QAction* FindBookItm;
    QAction* SelectAllItm;
    QAction* ExportItm;
    QAction* PrintBtn;

    TSQLGen& Builder() const { return *FBuilder; }
    TTomeStorage& Storage() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* BuildListPanel();
    QWidget* BuildBottomPanel();
    void BuildStatusBar();
    void BuildGrid();
    void BuildPopup();
    void BindKeys();
    void BindSlots();
    void BindLists();

    // At every activation: the names, and the condition of the list then selected.
    void LoadListNames();
    void SetListCondition();
    void FilterPlans();
    bool HasPlans() const;
    QList<int> SelectedPlanIds();
    void ShowMessage(const QString& text);
    void ListQrAfterScroll();

    void ListGdTitleClick(int column);
    void ListGdDblClick();
    void AddBtnClick();
    void DelBtnClick();
    void SelectAllBtnClick();
    void ReadBtnClick();
    void MoveItmClick();
    void FindAuthorItmClick();
    void MenuItem2Click();
    void FindBookItmClick();
    void ExportItmClick();
    void PrintBtnClick();
    void AddListClick();
    void EditListClick();
    void DelListClick();
    QString CurrentText(const QString& field) const;

    std::unique_ptr<TSQLGen> FBuilder;
    std::unique_ptr<TGridQuery> FGridQuery;
    std::unique_ptr<TListWindow> FList;
    std::unique_ptr<TWishListCommands> FListCommands;
    TColumnMenus* FColumnMenus = nullptr;
    // The window was left for one of the program's own modal dialogs (a prompt, a question, an editor).
    bool FLeftForDialog = false;
};
