/*
 * Builds the journal's main window and drives its single query. A TSQLGen made from JournalBaseSQL
 * is shared by the filter panel, which writes the conditions, and by TGridQuery, which works on
 * the grid bound to ListQr. The database is opened once, in FormCreate. Each activation applies
 * the stored layout, refills the author names and opens or refreshes the journal through
 * OpenJournal; each deactivation or close saves the layout. Adding and editing run a modal
 * TJournalEditFm, then reopen the journal on the affected row. Menu, tool bar, shortcuts and
 * bottom buttons all fire the same actions.
 */
#include "MainFm.h"

#include "AboutFm.h"
#include "AuthorsFm.h"
#include "BooksFm.h"
#include "ColumnMenus.h"
#include "DBGrid.h"
#include "DBOperations.h"
#include "DM.h"
#include "DataFolder.h"
#include "ErrorHandler.h"
#include "FindHelpers.h"
#include "GridQuery.h"
#include "HelpLauncher.h"
#include "JournalColumns.h"
#include "JournalEditFm.h"
#include "JournalFilter.h"
#include "JournalQuery.h"
#include "MainFmActions.h"
#include "MainToolBar.h"
#include "RowMemory.h"
#include "SQLGen.h"
#include "SQLfm.h"
#include "SettingsFm.h"
#include "StatFm.h"
#include "TomeStorage.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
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
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tomelog - домашняя библиотека"));
    setMinimumSize(635, 215);
    // The window is centred on the primary screen using the size just set; with no screen it stays
    // where Qt puts it.
    resize(908, 559);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The dataset, the builder and the actions must exist before BuildLayout, because the grid,
    // the filter panel and the menu bar are built from them.
    ListQr = new TDataSet(TDM::Instance().DB, QStringLiteral("MainFm"), this);
    FBuilder = std::make_unique<TSQLGen>(JournalBaseSQL());
    Actions = new TMainFmActions(this);
    BuildLayout();
    // Actions are connected after the layout, since they reach ToolBar and FilterPl.
    ConnectActions();
    ConnectGrid();
    // FormCreate runs inside the guard. If it throws before its last line, FStorage stays null,
    // which is why FormActivate and FormDeactivate test it.
    ErrorHandler::Guard([this] { FormCreate(); });
    // Made last, because it installs the event filter on CloseBtn, which BuildBottomPanel creates.
    CreateAuxiliaryWindows();
}

void TMainFm::CreateAuxiliaryWindows() {
    SettingsFm = new TSettingsFm(this);
    AuthorsFm = new TAuthorsFm(this);
    BooksFm = new TBooksFm(this);
    BooksFm->SetAuthorsWindow(AuthorsFm);
    SQLfm = new TSQLfm(this);
    AboutFm = new TAboutFm(this);
    StatFm = new TStatFm(this);
    // These two get their own top-level frames, although this window stays their parent.
    for (QWidget* window : {static_cast<QWidget*>(SettingsFm), static_cast<QWidget*>(SQLfm)})
        window->setWindowFlag(Qt::Window);
    connect(Actions->showSettings, &QAction::triggered, this, [this] { FindHelpers::ShowWindow(SettingsFm); });
    connect(Actions->showAuthors, &QAction::triggered, this, [this] { FindHelpers::ShowWindow(AuthorsFm); });
    connect(Actions->showLibrary, &QAction::triggered, this, [this] { FindHelpers::ShowWindow(BooksFm); });
    ConnectFindActions();
    connect(Actions->showStats, &QAction::triggered, this, [this] { ErrorHandler::Guard([this] { StatFm->exec(); }); });
    connect(Actions->showAbout, &QAction::triggered, this, [this] { AboutFm->exec(); });
    CloseBtn->installEventFilter(this);
}

void TMainFm::ConnectFindActions() {
    // Each find action runs its body inside the error guard; the body is copied into the
    // connection.
    const auto find = [this](QAction* action, auto body) {
        connect(action, &QAction::triggered, this, [body] { ErrorHandler::Guard(body); });
    };
    find(Actions->aFindAuthor,
         [this] { FindHelpers::FindAuthorInAuthors(*AuthorsFm, CurrentText(QStringLiteral("Name"))); });
    find(Actions->aFindBooks, [this] { FindHelpers::FindAuthorBooks(*BooksFm, CurrentText(QStringLiteral("Name"))); });
    find(Actions->aFindBook,
         [this] { FindHelpers::FindBookInLibrary(*BooksFm, CurrentText(QStringLiteral("Title"))); });
}

QString TMainFm::CurrentText(const QString& field) const {
    // With no open dataset or no current row, the find helpers get an empty text instead of a
    // field read from nothing.
    if (!ListQr->Active() || ListQr->IsEmpty())
        return {};
    return ListQr->FieldByName(field).AsString();
}

bool TMainFm::eventFilter(QObject* watched, QEvent* event) {
    // Releasing the right button over the quit button is the way into the SQL console.
    if (watched == CloseBtn && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        FindHelpers::ShowWindow(SQLfm);
        // The release is consumed, so the quit button never sees it; a left click still quits.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

TMainFm::~TMainFm() {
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
    FilterPl = new TJournalFilter(*FBuilder, central);
    // Hidden at start and shown by the tgFilters action. Hiding the panel does not switch the
    // filter off.
    FilterPl->hide();
    column->addWidget(ToolBar);
    column->addWidget(FilterPl);
    // The grid area takes all the height left over by the tool bar, the filter panel and the
    // fixed-height bottom panel.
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

QWidget* TMainFm::BuildGridArea() {
    auto* area = new QWidget(this);
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);
    BuildGrid();
    // The grid and the empty-journal label share cell 0,0. raise keeps the label on top, and
    // ListQrAfterOpen shows it only while there are no rows.
    stack->addWidget(ListGd, 0, 0);
    EmptyPl = new QLabel(QStringLiteral("Список прочитанных книг"), area);
    EmptyPl->setObjectName(QStringLiteral("EmptyPl"));
    EmptyPl->setAlignment(Qt::AlignCenter);
    // The label fills its own background, so the grid behind it does not show through.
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
    // TGridQuery gets the same builder the filter panel writes to, and the dataset the grid shows.
    FGridQuery = std::make_unique<TGridQuery>(*ListGd, *ListQr, *FBuilder);
}

QWidget* TMainFm::BuildBottomPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BottomPl"));
    panel->setFixedHeight(44);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 6, 6, 6);
    const auto makeButton = [panel](const char* name, QAction* action, const QString& caption, const QString& hint) {
        auto* button = new QPushButton(action->icon(), caption, panel);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(hint);
        // Each button mirrors its action's enabled state at creation and on every change. A click
        // triggers the action, so the button runs the same handler as the menu and the shortcut.
        button->setEnabled(action->isEnabled());
        QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
        QObject::connect(action, &QAction::changed, button,
                         [button, action] { button->setEnabled(action->isEnabled()); });
        return button;
    };
    AddBtn =
        makeButton("AddBtn", Actions->tbAdd, QStringLiteral("Добавить"), QStringLiteral("Добавить запись... [CTRL+N]"));
    DelBtn =
        makeButton("DelBtn", Actions->tbDelete, QStringLiteral("Удалить"), QStringLiteral("Удалить записи... [Del]"));
    SelectAllBtn = makeButton("SelectAllBtn", Actions->tbSelectAll, QStringLiteral("Выделить все"),
                              QStringLiteral("Выделить все [CTRL+A]"));
    CloseBtn = makeButton("CloseBtn", Actions->Quit, QStringLiteral("Выйти"), QStringLiteral("Выйти [CTRL+W]"));
    row->addWidget(AddBtn);
    row->addWidget(DelBtn);
    row->addWidget(SelectAllBtn);
    row->addStretch(1);
    row->addWidget(CloseBtn);
    return panel;
}

void TMainFm::ConnectActions() {
    TMainFmActions& a = *Actions;
    // Windows and editors that are not part of the program yet stay disabled.
    for (QAction* later : {a.Import, a.Export, a.Print, a.showWishList, a.showLists})
        later->setEnabled(false);
    // The outer lambda captures the handler pointer by value; the inner one captures by reference
    // only for the length of that call.
    const auto guarded = [this](QAction* action, void (TMainFm::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { ErrorHandler::Guard([&] { (this->*handler)(); }); });
    };
    // Quit closes the window; closing passes through closeEvent, which saves the layout.
    connect(a.Quit, &QAction::triggered, this, &QWidget::close);
    guarded(a.tgMenu, &TMainFm::tgMenuExecute);
    guarded(a.tgToolbar, &TMainFm::tgToolbarExecute);
    guarded(a.tgFilters, &TMainFm::tgFiltersExecute);
    guarded(a.tbAdd, &TMainFm::tbAddExecute);
    guarded(a.tbDelete, &TMainFm::tbDeleteExecute);
    guarded(a.tbSelectAll, &TMainFm::tbSelectAllExecute);
    connect(a.Help, &QAction::triggered, this, [] { HelpLauncher::OpenHelp(); });
    connect(ToolBar, &TMainToolBar::DoubleClicked, this, [this] { ToolBarDblClick(); });
    connect(ToolBar->AboutBtn, &QToolButton::clicked, this, [this] { Actions->AboutPopup->popup(QCursor::pos()); });
    // Window-wide shortcuts fire the same actions as the buttons and the menu.
    auto* selectAll = new QShortcut(QKeySequence(QStringLiteral("Ctrl+A")), this);
    connect(selectAll, &QShortcut::activated, a.tbSelectAll, &QAction::trigger);
    auto* filters = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(filters, &QShortcut::activated, a.tgFilters, &QAction::trigger);
    auto* add = new QShortcut(QKeySequence(QStringLiteral("Ctrl+N")), this);
    connect(add, &QShortcut::activated, a.tbAdd, &QAction::trigger);
    connect(FilterPl, &TJournalFilter::Requery, this,
            [this] { ErrorHandler::Guard([this] { FGridQuery->Requery(); }); });
    // The panel's hide button triggers the action instead of hiding the panel directly, so the
    // check mark and the tool bar button stay in step.
    connect(FilterPl, &TJournalFilter::HideRequested, a.tgFilters, &QAction::trigger);
}

void TMainFm::ConnectGrid() {
    connect(ListGd, &TDBGrid::TitleClick, this,
            [this](int column) { ErrorHandler::Guard([&] { ListGdTitleClick(column); }); });
    // Del in the grid goes through the delete action and its confirmation.
    connect(ListGd, &TDBGrid::DeletePressed, Actions->tbDelete, &QAction::trigger);
    const auto edit = [this] { ErrorHandler::Guard([this] { ListGdDblClick(); }); };
    connect(ListGd, &TDBGrid::RowDoubleClicked, this, edit);
    connect(ListGd, &TDBGrid::EnterPressed, this, edit);
    connect(ListQr, &TDataSet::AfterOpen, this, [this] { ListQrAfterOpen(); });
    // Closing the dataset runs the same refresh as opening, so the empty-journal label and the
    // position panel also follow a closed journal.
    connect(ListQr, &TDataSet::AfterClose, this, [this] { ListQrAfterOpen(); });
    connect(ListQr, &TDataSet::AfterScroll, this, [this] { ListQrAfterScroll(); });
}

void TMainFm::FormCreate() {
    TDM::Instance().DB.SetDatabaseName(DataFolder::DatabasePath());
    DBOperations::OpenDatabase();
    // The query text is set here, but the dataset is first opened later, on activation, by
    // OpenJournal.
    ListQr->SetSQL(FBuilder->GetSQL());
    // Created last, so it exists only when the database opened without throwing.
    FStorage = std::make_unique<TTomeStorage>(this);
}

void TMainFm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Gaining activation loads or refreshes the journal; losing it saves the layout.
    if (isActiveWindow())
        ErrorHandler::Guard([this] { FormActivate(); });
    else
        ErrorHandler::Guard([this] { FormDeactivate(); });
}

void TMainFm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Without a window manager the window may never be told it is active; the journal still has to show.
    if (!ListQr->Active() && !isActiveWindow())
        ErrorHandler::Guard([this] { FormActivate(); });
}

void TMainFm::FormActivate() {
    if (FStorage)
        FStorage->ApplyLayout();
    // The date style may have changed in the settings window.
    ListGd->viewport()->update();
    // Without a database connection, the layout is applied but the journal and the author list are
    // left untouched.
    if (!TDM::Instance().DB.Connected())
        return;
    FilterPl->SetAuthorNames(DBOperations::GetAuthorNames());
    OpenJournal();
}

void TMainFm::OpenJournal() {
    TConnection& db = TDM::Instance().DB;
    // After a failed open, no new attempt is made while the connection's ChangeStamp equals the
    // one recorded at the failure. This way each activation does not repeat the same error.
    if (FFailedOpenStamp && *FFailedOpenStamp == db.ChangeStamp())
        return;
    try {
        if (ListQr->Active()) {
            // An open journal is only refreshed with its current SQL; a closed one first takes the
            // builder's current SQL.
            ListQr->RefreshIfStale();
        } else {
            ListQr->SetSQL(FBuilder->GetSQL());
            ListQr->Open();
        }
        FFailedOpenStamp.reset();
    } catch (...) {
        // The stamp is recorded and the error rethrown, so the caller's guard still handles it.
        FFailedOpenStamp = db.ChangeStamp();
        throw;
    }
}

void TMainFm::FormDeactivate() {
    if (FStorage)
        FStorage->SaveLayoutOnLeave();
}

void TMainFm::closeEvent(QCloseEvent* event) {
    ErrorHandler::Guard([this] { FormDeactivate(); });
    QMainWindow::closeEvent(event);
}

void TMainFm::ListQrAfterOpen() {
    // A count of 0 or less shows the empty-journal label over the grid.
    EmptyPl->setVisible(ListQr->RecordCount() <= 0);
    ListQrAfterScroll();
}

void TMainFm::ListQrAfterScroll() {
    // For example, on row 3 of 120 the panel reads 3:120.
    PositionPanel->setText(QStringLiteral("%1:%2").arg(ListQr->RecNo()).arg(ListQr->RecordCount()));
}

void TMainFm::ListGdTitleClick(int column) {
    FGridQuery->TitleClick(column);
}

void TMainFm::tbAddExecute() {
    if (!TDM::Instance().DB.Connected())
        return;
    // The current row is remembered only when there is one, so RestoreRow can go back to it after
    // a cancelled add.
    if (ListQr->Active() && !ListQr->IsEmpty())
        RowMemory::RememberRow(*ListQr);
    std::unique_ptr<TJournalEditFm> editor = std::make_unique<TJournalEditFm>(this);
    editor->setWindowTitle(QStringLiteral("Добавление записи"));
    editor->SetAddMode();
    // A saved entry with an id of 0 or more becomes the current row. A cancel, or a save that left
    // no id, goes back to the row remembered above.
    if (editor->exec() == QDialog::Accepted && editor->LastSavedId() >= 0)
        RowMemory::GotoRow(*ListQr, editor->LastSavedId());
    else
        RowMemory::RestoreRow(*ListQr);
    // The editor is destroyed before the journal is reopened.
    editor.reset();
    // If the journal is not open at this point, the remembered row is restored once more before
    // OpenJournal runs.
    if (!ListQr->Active())
        RowMemory::RestoreRow(*ListQr);
    OpenJournal();
}

void TMainFm::ListGdDblClick() {
    // Nothing to edit in an empty journal.
    if (!ListQr->Active() || ListQr->IsEmpty())
        return;
    const int id = ListQr->FieldByName(QStringLiteral("ROWID")).AsInteger();
    const TField authorId = ListQr->FieldByName(QStringLiteral("AuthorID"));
    BookRec book;
    AuthorRec author;
    DBOperations::LoadBook(ListQr->FieldByName(QStringLiteral("BookID")).AsInteger(), book, author);
    // The author id comes from the journal row, or -1 when it is NULL, replacing whatever LoadBook
    // left in book.AuthorID.
    book.AuthorID = authorId.IsNull() ? -1 : authorId.AsInteger();
    const TField start = ListQr->FieldByName(QStringLiteral("StartDate"));
    const TField end = ListQr->FieldByName(QStringLiteral("EndDate"));
    std::unique_ptr<TJournalEditFm> editor = std::make_unique<TJournalEditFm>(this);
    editor->SetEditMode();
    editor->FillEditor(book, author);
    editor->SetEditId(id);
    // Dates are passed only when set, so a NULL never reaches the editor as day 0.
    if (!start.IsNull())
        editor->SetStartJulian(start.AsFloat());
    if (!end.IsNull())
        editor->SetEndJulian(end.AsFloat());
    editor->exec();
    editor.reset();
    // The edited row is made current again whether the dialog was accepted or cancelled; then the
    // journal is refreshed.
    RowMemory::GotoRow(*ListQr, id);
    OpenJournal();
}

void TMainFm::tbDeleteExecute() {
    // The first text is for one row, the second for several; %1 gets the count.
    const QList<int> ids =
        FGridQuery->AskRowsToDelete(QStringLiteral("Удалить выбранную запись (%1) из списка прочитанного?"),
                                    QStringLiteral("Удалить выбранные записи (%1) из списка прочитанного?"));
    if (ids.isEmpty())
        return;
    DBOperations::DeleteRows(QStringLiteral("ReadList"), ids);
    OpenJournal();
    // The message appears only if deleting and reopening did not throw.
    ShowMessage(QStringLiteral("Удаление прошло успешно"));
}

void TMainFm::tbSelectAllExecute() {
    if (ListQr->Active())
        FGridQuery->SelectAll();
}

void TMainFm::tgMenuExecute() {
    menuBar()->setVisible(false);
    // The check mark is cleared here, because this handler only hides the menu and never shows it.
    Actions->tgMenu->setChecked(false);
    // The tool bar is the way back to the menu, so it must be visible.
    if (!ToolBar->isVisible())
        tgToolbarExecute();
}

void TMainFm::ToolBarDblClick() {
    // A double click on the tool bar shows the menu bar again and restores the check mark.
    menuBar()->setVisible(true);
    Actions->tgMenu->setChecked(true);
}

void TMainFm::tgToolbarExecute() {
    // The new state comes from the tool bar's real visibility, not from the action's check mark;
    // the mark is then set to match.
    const bool visible = !ToolBar->isVisible();
    ToolBar->setVisible(visible);
    Actions->tgToolbar->setChecked(visible);
}

void TMainFm::tgFiltersExecute() {
    // The action has already flipped its check mark; the panel follows it, and the filter stays in force.
    const bool shown = Actions->tgFilters->isChecked();
    // The tool bar's filter button is set to match, since it is a separate checkable control.
    ToolBar->FilterBtn->setChecked(shown);
    FilterPl->setVisible(shown);
}

void TMainFm::ShowMessage(const QString& text) {
    MessagePanel->setText(text);
}
