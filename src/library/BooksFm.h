#pragma once

#include <QWidget>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class TColumnMenus;
class TDBGrid;
class TDataSet;
class TGridQuery;
class TLibraryFilter;
class TListWindow;
class TSQLGen;
class TTomeStorage;

// The library window: every book with its author, rating and comment, narrowed by the filter panel, sorted by
// title clicks, edited through the book editor and cleaned of books (their journal entries and plans go with
// them through the database's cascades; authors stay).
class TBooksFm : public QWidget {
    Q_OBJECT
public:
    explicit TBooksFm(QWidget* parent = nullptr);
    ~TBooksFm() override;

    // Shows the window filtered to the author's books (any title), or to the title (any author).
    void ShowAuthorBooks(const QString& name);
    void ShowBook(const QString& title);

    TLibraryFilter* FilterPl;
    TDBGrid* LibraryGd;
    TDataSet* LibraryQr;
    QToolButton* AddBtn;
    QToolButton* DelBtn;
    QToolButton* SelectAllBtn;
    QToolButton* CloseBtn;
    QMenu* LibraryPopup;
    QAction* DelItm;
    QAction* FindAuthorItm;
    QAction* FindAuthorBooksItm;
    QAction* SelectAllItm;
    QAction* ExportItm;
    QAction* PrintItm;

    TSQLGen& Builder() const { return *FBuilder; }
    TTomeStorage& Storage() const;

private:
    QWidget* BuildBottomPanel();
    void BuildGrid();
    void BuildPopup();
    void BindKeys();
    void BindSlots();

    void OpenLibrary();
    void Requery();
    void LibraryGdTitleClick(int column);
    void LibraryGdDblClick();
    void AddBtnClick();
    void DelBtnClick();
    void SelectAllBtnClick();
    void FindAuthorItmClick();
    void MenuItem2Click();
    void ExportItmClick();
    void PrintItmClick();
    QString CurrentName() const;

    std::unique_ptr<TSQLGen> FBuilder;
    std::unique_ptr<TGridQuery> FGridQuery;
    std::unique_ptr<TListWindow> FList;
    TColumnMenus* FColumnMenus = nullptr;
};
