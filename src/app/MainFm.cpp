/*
 * Builds the main window around the reading journal: a grid over the ListQr data set, a hidden
 * filter panel, a tool bar, a bottom row of buttons and a status bar with position and message
 * panels. The constructor's order carries dependencies: the layout reads Actions and FBuilder, the
 * list window needs the data set and the builder, and FormCreate needs the list window to make its
 * storage before it opens the database. Actions reach their handlers through
 * ErrorHandler::Connect. The data set's open, close, scroll and append signals keep the status
 * panel and the empty-journal label current. Deleting more than one row first passes through
 * BackupGuard.
 */
#include "app/MainFm.h"

#include "app/AppNavigator.h"

#include "app/MainFmActions.h"
#include "app/MainToolBar.h"
#include "booklists/ListsFm.h"
#include "extras/AboutFm.h"
#include "extras/BackupsFm.h"
#include "extras/SQLfm.h"
#include "extras/SettingsFm.h"
#include "extras/StatFm.h"
#include "import/ImportFm.h"
#include "journal/JournalColumns.h"
#include "journal/JournalEditFm.h"
#include "journal/JournalFilter.h"
#include "journal/JournalQuery.h"
#include "library/AuthorsFm.h"
#include "library/BooksFm.h"
#include "output/ColumnMenus.h"
#include "output/DBGrid.h"
#include "output/ExportGrid.h"
#include "output/GridHelpers.h"
#include "output/GridQuery.h"
#include "output/ListWindow.h"
#include "output/PrintGrid.h"
#include "output/TomeStorage.h"
#include "plans/WishListFm.h"
#include "shell/BackupGuard.h"
#include "shell/DataFolder.h"
#include "shell/ErrorHandler.h"
#include "shell/HelpLauncher.h"
#include "shell/Settings.h"
#include "storage/Backups.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/RowMemory.h"
#include "storage/SQLGen.h"
#include "storage/TomeError.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

TMainFm::TMainFm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainFm"));
    // The "c" after the dash is Latin, as the program has always shown it.
    setWindowTitle(QStringLiteral("Tomelog - cписок прочитанных книг"));
    setMinimumSize(635, 215);
    resize(908, 559);
    // Centres the window on the primary screen's free area; with no screen it stays where the
    // system places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ListQr = new TDataSet(TDM::Instance().DB, QStringLiteral("MainFm"), this);
    FBuilder = std::make_unique<TSQLGen>(JournalBaseSQL());
    ListQr->SetSortLookups(JournalSortLookups());
    // Made before BuildLayout, which fills the menu bar and makes the bottom buttons from these
    // actions.
    Actions = new TMainFmActions(this);
    BuildLayout();
    ConnectActions();
    ConnectGrid();
    // Needs the data set and the SQL builder, and must exist before FormCreate calls CreateStorage
    // on it.
    FList = std::make_unique<TListWindow>(*this, *ListQr, *FBuilder);
    // Before each open the author names are marked stale; they are loaded again only while the
    // filter panel shows.
    FList->SetBeforeOpen([this] { RefreshAuthorNames(); });
    ErrorHandler::Connect(&TDM::Instance().BackupCheck, &TBackupCheck::Finished, this, &TMainFm::BackupChecked);
    // FormCreate throws EFileError for a data folder that cannot be written; it runs under Guard
    // before the auxiliary windows are made.
    ErrorHandler::Guard([this] { FormCreate(); });
    CreateAuxiliaryWindows();
    // The journal takes the keys from the start: Down, Delete and Enter act on its rows.
    ListGd->setFocus();
}

TTomeStorage& TMainFm::Storage() const {
    return *FList->Storage();
}

void TMainFm::CreateAuxiliaryWindows() {
    SettingsFm = new TSettingsFm(this);
    BackupsFm = new TBackupsFm(this);
    AuthorsFm = new TAuthorsFm(this);
    BooksFm = new TBooksFm(this);
    WishListFm = new TWishListFm(this);
    SQLfm = new TSQLfm(this);
    AboutFm = new TAboutFm(this);
    StatFm = new TStatFm(this);
    ListsFm = new TListsFm(this);
    ImportFm = new TImportFm(this);
    // These three become top-level windows of their own while the main window stays their parent.
    for (QWidget* window :
         {static_cast<QWidget*>(SettingsFm), static_cast<QWidget*>(SQLfm), static_cast<QWidget*>(BackupsFm)})
        window->setWindowFlag(Qt::Window);
    // Installed only after every window it returns exists, since WindowOf hands out these members.
    FNavigator = std::make_unique<TAppNavigator>(*this);
    TNavigator::Install(FNavigator.get());
    const auto show = [this](QAction* action, TNavigator::Window window) {
        ErrorHandler::Connect(action, &QAction::triggered, this, [this, window] { FNavigator->ShowWindow(window); });
    };
    show(Actions->ShowSettings, TNavigator::Window::Settings);
    show(Actions->ShowBackups, TNavigator::Window::Backups);
    show(Actions->ShowAuthors, TNavigator::Window::Authors);
    show(Actions->ShowLibrary, TNavigator::Window::Library);
    show(Actions->ShowWishList, TNavigator::Window::Plans);
    show(Actions->ShowLists, TNavigator::Window::Lists);
    show(Actions->Import, TNavigator::Window::Import);
    ConnectFindActions();
    // Stats and About run as modal dialogs through exec.
    ErrorHandler::Connect(Actions->ShowStats, &QAction::triggered, this, [this] { StatFm->exec(); });
    ErrorHandler::Connect(Actions->ShowAbout, &QAction::triggered, this, [this] { AboutFm->exec(); });
    // Installed last, once the navigator exists, since the filter opens the SQL console through
    // it.
    CloseBtn->installEventFilter(this);
}

void TMainFm::ConnectFindActions() {
    const auto find = [this](QAction* action, auto body) {
        ErrorHandler::Connect(action, &QAction::triggered, this, body);
    };
    // Each find uses a field of the current journal row; a closed or empty journal passes an empty
    // text.
    find(Actions->FindAuthor, [this] { FNavigator->ShowAuthor(CurrentText(QStringLiteral("Name"))); });
    find(Actions->FindBooks, [this] { FNavigator->ShowAuthorBooks(CurrentText(QStringLiteral("Name"))); });
    find(Actions->FindBook, [this] { FNavigator->ShowBook(CurrentText(QStringLiteral("Title"))); });
}

// Returns empty when the journal is closed or has no rows, so no field of a missing row is read.
QString TMainFm::CurrentText(const QString& field) const {
    if (!ListQr->Active() || ListQr->IsEmpty())
        return {};
    return ListQr->FieldByName(field).AsString();
}

bool TMainFm::eventFilter(QObject* watched, QEvent* event) {
    // Releasing the right button over the quit button is the way into the SQL console.
    if (watched == CloseBtn && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ErrorHandler::Guard([this] { FNavigator->ShowWindow(TNavigator::Window::SQLConsole); });
        // Returning true keeps the release from reaching the button.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

TMainFm::~TMainFm() {
    // Uninstalled first, so nothing reaches this navigator while the windows it names are torn
    // down.
    TNavigator::Install(nullptr);
    // Closing the window in the base destructor moves the focus; a filter field left then would filter through
    // members already gone.
    delete FilterPl;
    delete Actions;
}

void TMainFm::BuildLayout() {
    Actions->FillMenuBar(menuBar());
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ToolBar = new TMainToolBar(*Actions, central);
    // The filter panel writes its conditions into FBuilder, the builder the grid query and list
    // window also read; it stays hidden until the filters are toggled on.
    FilterPl = new TJournalFilter(*FBuilder, central);
    FilterPl->hide();
    column->addWidget(ToolBar);
    column->addWidget(FilterPl);
    // Stretch 1: the grid area takes all the height the tool bar, filter panel and bottom panel
    // leave.
    column->addWidget(BuildGridArea(), 1);
    column->addWidget(BuildBottomPanel());
    setCentralWidget(central);

    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    PositionPanel = new QLabel(status);
    PositionPanel->setObjectName(QStringLiteral("PositionPanel"));
    PositionPanel->setAlignment(Qt::AlignCenter);
    PositionPanel->setMinimumWidth(50);
    MessagePanel = new QLabel(status);
    MessagePanel->setObjectName(QStringLiteral("MessagePanel"));
    status->addWidget(PositionPanel);
    status->addWidget(MessagePanel, 1);
}

// The grid and the empty-journal label share one cell; the label is raised over the grid and shown
// only while the journal has no rows (see ListQrAfterOpen).
QWidget* TMainFm::BuildGridArea() {
    auto* area = new QWidget(this);
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    BuildGrid();
    stack->addWidget(ListGd, 0, 0);
    EmptyPl = new QLabel(QStringLiteral("Список прочитанных книг"), area);
    EmptyPl->setObjectName(QStringLiteral("EmptyPl"));
    EmptyPl->setAlignment(Qt::AlignCenter);
    EmptyPl->setAutoFillBackground(true);
    QFont big = EmptyPl->font();
    big.setPixelSize(27);
    big.setBold(true);
    EmptyPl->setFont(big);
    QPalette palette = EmptyPl->palette();
    palette.setColor(QPalette::WindowText, QColor(193, 192, 239));
    EmptyPl->setPalette(palette);
    stack->addWidget(EmptyPl, 0, 0);
    EmptyPl->raise();
    return area;
}

void TMainFm::BuildGrid() {
    ListGd = new TDBGrid(this);
    ListGd->setObjectName(QStringLiteral("ListGd"));
    ListGd->SetColumns(JournalColumns());
    ListGd->SetDataSet(ListQr);
    ListGd->SetRowMenu(Actions->RLPopup);
    FColumnMenus = new TColumnMenus(ListGd, Actions->RLPopup, this);
    // Made here, before ConnectActions wires the filter's Requery to it.
    FGridQuery = std::make_unique<TGridQuery>(*ListGd, *ListQr, *FBuilder);
}

QWidget* TMainFm::BuildBottomPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BottomPl"));
    panel->setFixedHeight(44);
    // Each button mirrors its action: the same icon, an enabled state kept in step through the
    // action's changed signal, and a click that triggers the action, so buttons, menus and keys
    // share one handler.
    const auto makeButton = [panel](const char* name, QAction* action, const QString& caption, const QString& hint) {
        auto* button = new QPushButton(action->icon(), caption, panel);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(hint);
        button->setEnabled(action->isEnabled());
        QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
        QObject::connect(action, &QAction::changed, button,
                         [button, action] { button->setEnabled(action->isEnabled()); });
        return button;
    };
    AddBtn = makeButton("AddBtn", Actions->AddEntry, QStringLiteral("Добавить"),
                        QStringLiteral("Добавить запись... [CTRL+N]"));
    DelBtn = makeButton("DelBtn", Actions->DeleteEntries, QStringLiteral("Удалить"),
                        QStringLiteral("Удалить записи... [Del]"));
    SelectAllBtn = makeButton("SelectAllBtn", Actions->SelectAll, QStringLiteral("Выделить все"),
                              QStringLiteral("Выделить все [CTRL+A]"));
    CloseBtn = makeButton("CloseBtn", Actions->Quit, QStringLiteral("Выйти"), QStringLiteral("Выйти [CTRL+W]"));
    GridHelpers::ButtonRow(panel, {AddBtn, DelBtn, SelectAllBtn}, CloseBtn)->setContentsMargins(6, 6, 6, 6);
    return panel;
}

void TMainFm::ConnectActions() {
    TMainFmActions& a = *Actions;
    const auto guarded = [this](QAction* action, void (TMainFm::*handler)()) {
        ErrorHandler::Connect(action, &QAction::triggered, this, handler);
    };
    // Quit closes through closeEvent, so an open modal dialog still blocks it.
    connect(a.Quit, &QAction::triggered, this, &QWidget::close);
    guarded(a.ToggleMenu, &TMainFm::tgMenuExecute);
    guarded(a.ToggleToolbar, &TMainFm::tgToolbarExecute);
    guarded(a.ToggleFilters, &TMainFm::tgFiltersExecute);
    guarded(a.AddEntry, &TMainFm::tbAddExecute);
    guarded(a.DeleteEntries, &TMainFm::tbDeleteExecute);
    guarded(a.SelectAll, &TMainFm::tbSelectAllExecute);
    ErrorHandler::Connect(a.Export, &QAction::triggered, this, [this] { ExportGrid(*ListGd, QString()); });
    ErrorHandler::Connect(a.Print, &QAction::triggered, this, [this] { PrintGrid(*ListGd, QString()); });
    connect(a.Help, &QAction::triggered, this, [] { HelpLauncher::OpenHelp(); });
    connect(ToolBar, &TMainToolBar::DoubleClicked, this, [this] { ToolBarDblClick(); });
    connect(ToolBar->AboutBtn, &QToolButton::clicked, this, [this] { Actions->AboutPopup->popup(QCursor::pos()); });
    // These shortcuts belong to the main window and trigger the same actions as the buttons, so
    // the keys work whichever of its child widgets has focus.
    auto* selectAll = new QShortcut(QKeySequence(QStringLiteral("Ctrl+A")), this);
    connect(selectAll, &QShortcut::activated, a.SelectAll, &QAction::trigger);
    auto* filters = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(filters, &QShortcut::activated, a.ToggleFilters, &QAction::trigger);
    auto* add = new QShortcut(QKeySequence(QStringLiteral("Ctrl+N")), this);
    connect(add, &QShortcut::activated, a.AddEntry, &QAction::trigger);
    ErrorHandler::Connect(FilterPl, &TJournalFilter::Requery, this, [this] { FGridQuery->Requery(); });
    // Hiding from the panel goes through the toggle action, so its check mark, the tool bar button
    // and the panel stay in step.
    connect(FilterPl, &TJournalFilter::HideRequested, a.ToggleFilters, &QAction::trigger);
}

void TMainFm::ConnectGrid() {
    ErrorHandler::Connect(ListGd, &TDBGrid::TitleClick, this, &TMainFm::ListGdTitleClick);
    connect(ListGd, &TDBGrid::DeletePressed, Actions->DeleteEntries, &QAction::trigger);
    ErrorHandler::Connect(ListGd, &TDBGrid::RowDoubleClicked, this, &TMainFm::ListGdDblClick);
    // Enter edits the current row, as a double click does.
    ErrorHandler::Connect(ListGd, &TDBGrid::EnterPressed, this, &TMainFm::ListGdDblClick);
    connect(ListQr, &TDataSet::AfterOpen, this, [this] { ListQrAfterOpen(); });
    // A close runs the open handler too, so the label and the position panel follow the journal as
    // it closes.
    connect(ListQr, &TDataSet::AfterClose, this, [this] { ListQrAfterOpen(); });
    connect(ListQr, &TDataSet::AfterScroll, this, [this] { ListQrAfterScroll(); });
    // Rows read after the first screenful raise the count in the status panel as they come.
    connect(ListQr, &TDataSet::AfterRowsAppend, this, [this] { ListQrAfterScroll(); });
}

void TMainFm::closeEvent(QCloseEvent* event) {
    // Under an open question or editor the program would lose its last window and keep running the dialog's loop
    // with nothing to return to.
    if (QApplication::activeModalWidget()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TMainFm::FormCreate() {
    // The layout memory works without a database, so a file that fails to open costs no settings.
    FList->CreateStorage();
    TConnection& db = TDM::Instance().DB;
    db.SetDatabaseName(DataFolder::DatabasePath());
    // A data folder that cannot be written gets no database anywhere else: the user is told where and why.
    if (const QString problem = DataFolder::Problem(); !problem.isEmpty()) {
        db.SetUnavailableReason(problem);
        // Thrown before OpenDatabase, so nothing is opened or backed up in a folder that cannot be
        // written.
        throw EFileError(problem);
    }
    DBOperations::OpenDatabase();
    // The daily copy is made only after the database has opened.
    MakeDailyBackup();
}

void TMainFm::MakeDailyBackup() {
    // A copy that cannot be made is logged and the program starts all the same; a locked or unwritable database is
    // reported once by what needs it, and every bulk change asks before it goes on without a copy.
    try {
        // Keeps Settings().BackupsKeep copies; the constructor routes BackupCheck's result to
        // BackupChecked.
        TBackups(TDM::Instance().DB, &TDM::Instance().BackupCheck).MakeDaily(Settings().BackupsKeep);
    } catch (const EBackupError& e) {
        ErrorHandler::Log(e);
    }
}

void TMainFm::BackupChecked(const QString& path, const QString& problem) {
    // An empty problem means the copy passed its check.
    if (problem.isEmpty())
        return;
    // The change it was made for has gone on: told without a box in the way, and no copy counts as the last one.
    ErrorHandler::Log(EBackupError(problem));
    ShowMessage(QStringLiteral("Резервная копия «%1» не прошла проверку и удалена; следующее массовое изменение "
                               "сделает новую. Подробности в журнале ошибок.")
                    .arg(QFileInfo(path).completeBaseName()));
}

void TMainFm::OpenJournal() {
    FList->Open();
}

void TMainFm::ListQrAfterOpen() {
    // A RecordCount of zero or below counts as empty and shows the label over the grid.
    EmptyPl->setVisible(ListQr->RecordCount() <= 0);
    ListQrAfterScroll();
}

void TMainFm::ListQrAfterScroll() {
    // Shows the current row and the row count: row 5 of 120 reads "5:120".
    PositionPanel->setText(QStringLiteral("%1:%2").arg(ListQr->RecNo()).arg(ListQr->RecordCount()));
}

void TMainFm::ListGdTitleClick(int column) {
    FGridQuery->TitleClick(column);
}

void TMainFm::tbAddExecute() {
    // The editor gives the list window the saved row's id, or -1 when the user cancels.
    FList->Add([this] {
        TJournalEditFm editor(this);
        editor.setWindowTitle(QStringLiteral("Добавление записи"));
        editor.SetAddMode();
        return editor.exec() == QDialog::Accepted ? editor.LastSavedId() : -1;
    });
}

void TMainFm::ListGdDblClick() {
    // Nothing to edit in an empty journal.
    if (!ListQr->Active() || ListQr->IsEmpty())
        return;
    // Read before the dialog runs, so the id later passed to Edited is the row that was current at
    // the double click.
    const int id = FList->CurrentId(QStringLiteral("ROWID"));
    const TField start = ListQr->FieldByName(QStringLiteral("StartDate"));
    const TField end = ListQr->FieldByName(QStringLiteral("EndDate"));
    {
        TJournalEditFm editor(this);
        editor.LoadForEdit(FList->CurrentId(QStringLiteral("BookID")), FList->CurrentId(QStringLiteral("AuthorID")),
                           id);
        // A null date is not passed on to the editor.
        if (!start.IsNull())
            editor.SetStartJulian(start.AsFloat());
        if (!end.IsNull())
            editor.SetEndJulian(end.AsFloat());
        editor.exec();
    }
    FList->Edited(id);
}

void TMainFm::tbDeleteExecute() {
    const QList<int> ids =
        FGridQuery->AskRowsToDelete(QStringLiteral("Удалить выбранную запись (%1) из списка прочитанного?"),
                                    QStringLiteral("Удалить выбранные записи (%1) из списка прочитанного?"));
    // Deleting one row needs no backup; more than one first asks BackupGuard and stops if it
    // refuses.
    if (ids.isEmpty() || (ids.size() > 1 && !BackupGuard::Before(BackupGuard::BeforeRecordsDelete())))
        return;
    DBOperations::DeleteRows(QStringLiteral("ReadList"), ids);
    // Reopened so that the deleted rows leave the grid before the message shows.
    OpenJournal();
    ShowMessage(QStringLiteral("Удаление прошло успешно"));
}

void TMainFm::tbSelectAllExecute() {
    if (ListQr->Active())
        FGridQuery->SelectAll();
}

void TMainFm::tgMenuExecute() {
    // Hides only the menu bar; ToolBarDblClick brings it back.
    menuBar()->setVisible(false);
    Actions->ToggleMenu->setChecked(false);
    // The tool bar is the way back to the menu, so it must be visible.
    if (!ToolBar->isVisible())
        tgToolbarExecute();
}

void TMainFm::ToolBarDblClick() {
    menuBar()->setVisible(true);
    Actions->ToggleMenu->setChecked(true);
}

void TMainFm::tgToolbarExecute() {
    const bool visible = !ToolBar->isVisible();
    ToolBar->setVisible(visible);
    Actions->ToggleToolbar->setChecked(visible);
}

void TMainFm::tgFiltersExecute() {
    // The action has already flipped its check mark; the panel follows it, and the filter stays in force.
    const bool shown = Actions->ToggleFilters->isChecked();
    ToolBar->FilterBtn->setChecked(shown);
    FilterPl->setVisible(shown);
    if (shown)
        LoadStaleAuthorNames();
}

void TMainFm::RefreshAuthorNames() {
    // Tens of thousands of names are worth their memory and their SELECT only in a panel someone sees.
    FAuthorNamesStale = true;
    if (Actions->ToggleFilters->isChecked())
        LoadStaleAuthorNames();
}

void TMainFm::LoadStaleAuthorNames() {
    // Loads at most once per journal open: the flag is cleared after a load and set again by the
    // next RefreshAuthorNames.
    if (!FAuthorNamesStale)
        return;
    FilterPl->SetAuthorNames(DBOperations::GetAuthorNames());
    FAuthorNamesStale = false;
}

void TMainFm::ShowMessage(const QString& text) {
    MessagePanel->setText(text);
}
