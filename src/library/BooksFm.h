#pragma once

#include <QWidget>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class TAuthorsFm;
class TColumnMenus;
class TDBGrid;
class TDataSet;
class TGridQuery;
class TLibraryFilter;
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

    // The authors window the row menu's "Найти автора..." shows.
    void SetAuthorsWindow(TAuthorsFm* authors) { FAuthorsFm = authors; }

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
    QAction* MenuItem2;
    QAction* MenuItem1;
    QAction* ExportItm;
    QAction* PrintItm;

    TSQLGen& Builder() const { return *FBuilder; }
    TTomeStorage& Storage() const { return *FStorage; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildBottomPanel();
    void BuildGrid();
    void BuildPopup();
    void BindKeys();
    void BindSlots();

    void FormCreate();
    void FormActivate();
    void OpenLibrary();
    void Requery();
    void LibraryGdTitleClick(int column);
    void LibraryGdDblClick();
    void AddBtnClick();
    void DelBtnClick();
    void SelectAllBtnClick();
    void FindAuthorItmClick();
    void MenuItem2Click();
    QString CurrentName() const;

    std::unique_ptr<TSQLGen> FBuilder;
    std::unique_ptr<TTomeStorage> FStorage;
    std::unique_ptr<TGridQuery> FGridQuery;
    TColumnMenus* FColumnMenus = nullptr;
    TAuthorsFm* FAuthorsFm = nullptr;
};
