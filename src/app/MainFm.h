/*
 * Declares the main window that shows the journal dataset ListQr in the grid ListGd and keeps the
 * action set, tool bar, filter panel and every auxiliary window as members. The query builder,
 * grid query, list window and navigator are owned through unique_ptr; the widgets, menus and
 * windows are held as raw pointers. Private handlers named after the widgets and actions receive
 * the grid, tool bar and action events, and eventFilter and closeEvent hook the window's own
 * events.
 */
#pragma once

#include <QMainWindow>
#include <memory>

class QLabel;
class QPushButton;
class TColumnMenus;
class TDBGrid;
class TDataSet;
class TGridQuery;
class TAppNavigator;
class TJournalFilter;
class TListWindow;
class TMainToolBar;
class TAboutFm;
class TAuthorsFm;
class TBooksFm;
class TSQLGen;
class TSQLfm;
class TSettingsFm;
class TBackupsFm;
class TStatFm;
class TWishListFm;
class TListsFm;
class TImportFm;
class TTomeStorage;
struct TMainFmActions;

// The main window: the reading journal and the hub that opens every other window.
class TMainFm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainFm(QWidget* parent = nullptr);
    // Declared out of line so the unique_ptr members of forward-declared types are destroyed where
    // those types are complete.
    ~TMainFm() override;

    TMainFmActions* Actions;
    TMainToolBar* ToolBar;
    TJournalFilter* FilterPl;
    TDBGrid* ListGd;
    TDataSet* ListQr;
    QLabel* EmptyPl;
    QPushButton* AddBtn;
    QPushButton* DelBtn;
    QPushButton* SelectAllBtn;
    QPushButton* CloseBtn;
    QLabel* PositionPanel;
    QLabel* MessagePanel;

    // The auxiliary windows, created with the main window and hidden between uses.
    TSettingsFm* SettingsFm = nullptr;
    TBackupsFm* BackupsFm = nullptr;
    TAuthorsFm* AuthorsFm = nullptr;
    TBooksFm* BooksFm = nullptr;
    TWishListFm* WishListFm = nullptr;
    TSQLfm* SQLfm = nullptr;
    TAboutFm* AboutFm = nullptr;
    TStatFm* StatFm = nullptr;
    TListsFm* ListsFm = nullptr;
    TImportFm* ImportFm = nullptr;

    // Dereferences FBuilder unchecked, so it may only be called while FBuilder holds a builder.
    TSQLGen& Builder() const { return *FBuilder; }
    TTomeStorage& Storage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildLayout();
    QWidget* BuildGridArea();
    QWidget* BuildBottomPanel();
    void BuildGrid();
    void ConnectActions();
    void CreateAuxiliaryWindows();
    void ConnectFindActions();
    QString CurrentText(const QString& field) const;
    void ConnectGrid();

    void FormCreate();
    void MakeDailyBackup();
    void BackupChecked(const QString& path, const QString& problem);
    void OpenJournal();
    void ListQrAfterOpen();
    void ListQrAfterScroll();
    void ListGdTitleClick(int column);
    void tbAddExecute();
    void ListGdDblClick();
    void tbDeleteExecute();
    void tbSelectAllExecute();
    void tgMenuExecute();
    void tgToolbarExecute();
    void tgFiltersExecute();
    void RefreshAuthorNames();
    void LoadStaleAuthorNames();
    void ToolBarDblClick();
    void ShowMessage(const QString& text);

    std::unique_ptr<TSQLGen> FBuilder;
    std::unique_ptr<TGridQuery> FGridQuery;
    std::unique_ptr<TListWindow> FList;
    std::unique_ptr<TAppNavigator> FNavigator;
    // Unlike the members just above it, this one is not owned through unique_ptr.
    TColumnMenus* FColumnMenus = nullptr;
    bool FAuthorNamesStale = true;
};
