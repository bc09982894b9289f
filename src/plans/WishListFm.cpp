/*
 * Builds the plans window and wires its widgets: a top panel with the list box and its three
 * buttons, the grid over ListQr, a bottom row of buttons and a status bar. ListQr's SQL comes from
 * FBuilder, whose one condition is the selected list's name. FilterPlans sets that condition and
 * requeries through TGridQuery, while LoadListNames reloads the names when the window is
 * activated. List commands go to TWishListCommands through callbacks. Plans are added and edited
 * through TWLEditFm inside TListWindow and written through PlanWrites, each followed by a reopen
 * or refilter.
 */
#include "plans/WishListFm.h"

#include "editors/LstChooseFm.h"
#include "editors/WishListNames.h"
#include "output/ColumnMenus.h"
#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "output/ExportGrid.h"
#include "output/GridHelpers.h"
#include "output/GridQuery.h"
#include "output/Icons.h"
#include "output/KeyBindings.h"
#include "output/ListWindow.h"
#include "output/Navigator.h"
#include "output/PrintGrid.h"
#include "output/TomeStorage.h"
#include "plans/PlanWrites.h"
#include "plans/WLEditFm.h"
#include "plans/WishListBox.h"
#include "plans/WishListColumns.h"
#include "plans/WishListCommands.h"
#include "plans/WishListQueries.h"
#include "shell/BackupGuard.h"
#include "shell/DialogService.h"
#include "shell/ErrorHandler.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/SQLGen.h"
#include "storage/SQLText.h"
#include "storage/TomeDate.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {
constexpr int ListButtonSize = 25;
constexpr int ButtonSize = 34;
} // namespace

TWishListFm::TWishListFm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("WishListFm"));
    setWindowTitle(QStringLiteral("Планы"));
    setMinimumSize(380, 170);
    resize(903, 554);
    // Centres the window on the primary screen; with no screen it stays where Qt put it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The data set takes the window's object name, set just above.
    ListQr = new TDataSet(TDM::Instance().DB, objectName(), this);
    FBuilder = std::make_unique<TSQLGen>(WishListBaseSQL());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(BuildListPanel());
    // The popup must exist before the grid, since BuildGrid hands it to the column menus.
    BuildPopup();
    BuildGrid();
    column->addWidget(ListGd, 1);
    column->addWidget(BuildBottomPanel());
    BuildStatusBar();
    column->addWidget(StatusBar);
    BindKeys();
    BindSlots();
    BindLists();
    // Made after the bindings, from the data set and builder created above.
    FList = std::make_unique<TListWindow>(*this, *ListQr, *FBuilder);
    // Coming back from a dialog of this window is no return of the user: a list just made up in the box stays.
    FList->SetOnActivate([this] {
        // std::exchange reads the flag and clears it, so one return from a dialog skips exactly
        // one reload.
        if (!std::exchange(FLeftForDialog, false))
            LoadListNames();
    });
    // Creating the storage runs under the error handler, so a failure there is reported by it.
    ErrorHandler::Guard([this] { FList->CreateStorage(); });
    ListGd->setFocus();
}

TWishListFm::~TWishListFm() = default;

TTomeStorage& TWishListFm::Storage() const {
    return *FList->Storage();
}

QWidget* TWishListFm::BuildListPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ListPl"));
    panel->setFixedHeight(50);
    WLNameCmb = new TWishListBox(panel);
    WLNameCmb->setObjectName(QStringLiteral("WLNameCmb"));
    WLNameCmb->setFixedWidth(224);
    // The helper builds the three list buttons around the box; the window keeps pointers to them
    // for binding.
    const GridHelpers::TListPanel made = GridHelpers::ListPanel(panel, WLNameCmb, ListButtonSize);
    AddList = made.AddList;
    DelList = made.DelList;
    EditList = made.EditList;
    return panel;
}

void TWishListFm::BuildPopup() {
    WLPopup = new QMenu(this);
    WLPopup->setObjectName(QStringLiteral("WLPopup"));
    DelItm = WLPopup->addAction(Icons::Get(QStringLiteral("delete")), QStringLiteral("Удалить"));
    DelItm->setShortcut(QKeySequence(QKeySequence::Delete));
    MoveToReadItm =
        WLPopup->addAction(Icons::Get(QStringLiteral("apply")), QStringLiteral("Переместить в прочитанное..."));
    MoveToReadItm->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    MoveItm = WLPopup->addAction(QStringLiteral("Переместить в другой список..."));
    QMenu* find = WLPopup->addMenu(Icons::Get(QStringLiteral("find")), QStringLiteral("Найти"));
    FindAuthorItm = find->addAction(Icons::Get(QStringLiteral("authors")), QStringLiteral("Найти автора..."));
    FindAuthorBooksItm =
        find->addAction(Icons::Get(QStringLiteral("library")), QStringLiteral("Найти все книги автора..."));
    FindBookItm = find->addAction(Icons::Get(QStringLiteral("library")), QStringLiteral("Найти книгу..."));
    SelectAllItm = WLPopup->addAction(Icons::Get(QStringLiteral("selectall")), QStringLiteral("Выделить все"));
    SelectAllItm->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    WLPopup->addSeparator();
    ExportItm = WLPopup->addAction(Icons::Get(QStringLiteral("export")), QStringLiteral("Экспорт..."));
    ExportItm->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    PrintBtn = WLPopup->addAction(Icons::Get(QStringLiteral("print")), QStringLiteral("Печать..."));
    PrintBtn->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    // Lets the context menu show each item's shortcut beside its text.
    for (QAction* item : WLPopup->actions())
        item->setShortcutVisibleInContextMenu(true);
}

void TWishListFm::BuildGrid() {
    ListGd = new TDBGrid(this);
    ListGd->setObjectName(QStringLiteral("ListGd"));
    ListGd->SetColumns(WishListColumns());
    ListGd->SetDataSet(ListQr);
    // The titles carry no sort arrows here.
    ListGd->Model()->SetArrowIcons(QIcon(), QIcon());
    FColumnMenus = new TColumnMenus(ListGd, WLPopup, this);
    FGridQuery = std::make_unique<TGridQuery>(*ListGd, *ListQr, *FBuilder);
}

QWidget* TWishListFm::BuildBottomPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BottomPl"));
    panel->setFixedHeight(36 + 4);
    AddBtn = GridHelpers::FlatButton(panel, "AddBtn", QStringLiteral("add"),
                                     QStringLiteral("Добавить запись... [CTRL+N]"), ButtonSize);
    DelBtn = GridHelpers::FlatButton(panel, "DelBtn", QStringLiteral("delete"),
                                     QStringLiteral("Удалить записи... [Del]"), ButtonSize);
    SelectAllBtn = GridHelpers::FlatButton(panel, "SelectAllBtn", QStringLiteral("selectall"),
                                           QStringLiteral("Выделить все [CTRL+A]"), ButtonSize);
    ReadBtn = GridHelpers::FlatButton(panel, "ReadBtn", QStringLiteral("apply"),
                                      QStringLiteral("Переместить в прочитанное... [CTRL+R]"), ButtonSize);
    CloseBtn =
        GridHelpers::FlatButton(panel, "CloseBtn", QStringLiteral("quit"), QStringLiteral("Закрыть"), ButtonSize);
    QHBoxLayout* row = GridHelpers::ButtonRow(panel, {AddBtn, DelBtn, SelectAllBtn, ReadBtn}, CloseBtn);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    return panel;
}

void TWishListFm::BuildStatusBar() {
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    PositionPanel = new QLabel(StatusBar);
    PositionPanel->setObjectName(QStringLiteral("PositionPanel"));
    PositionPanel->setAlignment(Qt::AlignCenter);
    PositionPanel->setMinimumWidth(50);
    MessagePanel = new QLabel(StatusBar);
    MessagePanel->setObjectName(QStringLiteral("MessagePanel"));
    MessagePanel->setMinimumWidth(50);
    StatusBar->addWidget(PositionPanel);
    StatusBar->addWidget(MessagePanel, 1);
}

void TWishListFm::BindKeys() {
    KeyBindings::Bind<TWishListFm>(this, {{"Ctrl+A", &TWishListFm::SelectAllBtnClick},
                                          {"Ctrl+N", &TWishListFm::AddBtnClick},
                                          {"Ctrl+R", &TWishListFm::ReadBtnClick},
                                          {"Ctrl+S", &TWishListFm::ExportItmClick},
                                          {"Ctrl+P", &TWishListFm::PrintBtnClick}});
}

void TWishListFm::BindSlots() {
    // Routes each handler through ErrorHandler::Connect, so a failure inside it reaches the error
    // handler.
    const auto guarded = [this](auto* sender, auto signal, void (TWishListFm::*handler)()) {
        ErrorHandler::Connect(sender, signal, this, handler);
    };
    guarded(AddBtn, &QToolButton::clicked, &TWishListFm::AddBtnClick);
    guarded(DelBtn, &QToolButton::clicked, &TWishListFm::DelBtnClick);
    guarded(SelectAllBtn, &QToolButton::clicked, &TWishListFm::SelectAllBtnClick);
    guarded(ReadBtn, &QToolButton::clicked, &TWishListFm::ReadBtnClick);
    guarded(DelItm, &QAction::triggered, &TWishListFm::DelBtnClick);
    guarded(MoveToReadItm, &QAction::triggered, &TWishListFm::ReadBtnClick);
    guarded(MoveItm, &QAction::triggered, &TWishListFm::MoveItmClick);
    guarded(SelectAllItm, &QAction::triggered, &TWishListFm::SelectAllBtnClick);
    guarded(FindAuthorItm, &QAction::triggered, &TWishListFm::FindAuthorItmClick);
    guarded(FindAuthorBooksItm, &QAction::triggered, &TWishListFm::MenuItem2Click);
    guarded(FindBookItm, &QAction::triggered, &TWishListFm::FindBookItmClick);
    guarded(ExportItm, &QAction::triggered, &TWishListFm::ExportItmClick);
    guarded(PrintBtn, &QAction::triggered, &TWishListFm::PrintBtnClick);
    guarded(ListGd, &TDBGrid::DeletePressed, &TWishListFm::DelBtnClick);
    guarded(ListGd, &TDBGrid::RowDoubleClicked, &TWishListFm::ListGdDblClick);
    // Connected on its own because its handler takes the column number, which the lambda's handler
    // type does not allow.
    ErrorHandler::Connect(ListGd, &TDBGrid::TitleClick, this, &TWishListFm::ListGdTitleClick);
    // Closing needs no error handling and is connected straight to QWidget::close.
    connect(CloseBtn, &QToolButton::clicked, this, &QWidget::close);
    // Rows read after the first screenful raise the count as they come.
    for (auto signal :
         {&TDataSet::AfterOpen, &TDataSet::AfterClose, &TDataSet::AfterScroll, &TDataSet::AfterRowsAppend})
        connect(ListQr, signal, this, [this] { ListQrAfterScroll(); });
}

void TWishListFm::BindLists() {
    const auto guarded = [this](QToolButton* button, void (TWishListFm::*handler)()) {
        ErrorHandler::Connect(button, &QToolButton::clicked, this, handler);
    };
    // The callbacks capture this; the window owns FListCommands, so they are destroyed with it.
    FListCommands = std::make_unique<TWishListCommands>(
        TWishListCommands::Window{this, WLNameCmb, [this] { return HasPlans(); }, [this] { FilterPlans(); },
                                  [this](const QString& text) { ShowMessage(text); }});
    guarded(AddList, &TWishListFm::AddListClick);
    guarded(EditList, &TWishListFm::EditListClick);
    guarded(DelList, &TWishListFm::DelListClick);
    // Only activated, which a user's choice emits, refilters; the box's own changes are silenced.
    ErrorHandler::Connect(WLNameCmb, &QComboBox::activated, this, [this] { FilterPlans(); });
    // A list made up in a chooser, whichever window opened it, is offered here too.
    ErrorHandler::Connect(&TWishListNames::Instance(), &TWishListNames::Created, this, [this](const QString& name) {
        // The check keeps a name the box already has from being added twice.
        if (WLNameCmb->Find(name) < 0)
            WLNameCmb->AddName(name);
    });
}

void TWishListFm::changeEvent(QEvent* event) {
    // On losing activation the window records whether a modal widget took over, which the
    // activation callback reads once.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        FLeftForDialog = QApplication::activeModalWidget() != nullptr;
    QWidget::changeEvent(event);
}

void TWishListFm::LoadListNames() {
    // The box keeps its selected position where possible, so after a reload the selected name may
    // differ and the condition is set again.
    WLNameCmb->LoadListNames(DBOperations::GetWishListNames());
    SetListCondition();
    // Another list is selected now: the kept rows belong to the old one.
    if (ListQr->Active() && ListQr->SQL() != FBuilder->GetMemoryReadSQL())
        ListQr->Close();
}

void TWishListFm::SetListCondition() {
    // The list name goes through TextLiteral so it enters the SQL as a text literal.
    FBuilder->SetCondition(QStringLiteral("WLName = ") + SQLText::TextLiteral(WLNameCmb->currentText()));
}

void TWishListFm::FilterPlans() {
    SetListCondition();
    // Requery runs the builder's SQL with the new condition, so the grid shows the selected list.
    FGridQuery->Requery();
}

bool TWishListFm::HasPlans() const {
    // A closed data set counts as having no plans, the same as an open but empty one.
    return ListQr->Active() && !ListQr->IsEmpty();
}

void TWishListFm::ShowMessage(const QString& text) {
    MessagePanel->setText(text);
}

void TWishListFm::ListQrAfterScroll() {
    // Shows the current row and the row count, e.g. "3:120" on the third of 120 rows.
    PositionPanel->setText(QStringLiteral("%1:%2").arg(ListQr->RecNo()).arg(ListQr->RecordCount()));
}

void TWishListFm::ListGdTitleClick(int column) {
    FGridQuery->TitleClick(column);
}

QString TWishListFm::CurrentText(const QString& field) const {
    // Without plans the navigator gets an empty text.
    return HasPlans() ? ListQr->FieldByName(field).AsString() : QString();
}

void TWishListFm::FindAuthorItmClick() {
    TNavigator::Instance().ShowAuthor(CurrentText(QStringLiteral("Name")));
}

void TWishListFm::MenuItem2Click() {
    TNavigator::Instance().ShowAuthorBooks(CurrentText(QStringLiteral("Name")));
}

void TWishListFm::FindBookItmClick() {
    TNavigator::Instance().ShowBook(CurrentText(QStringLiteral("Title")));
}

void TWishListFm::ExportItmClick() {
    ExportGrid(*ListGd, QString());
}

void TWishListFm::PrintBtnClick() {
    PrintGrid(*ListGd, QString());
}

void TWishListFm::SelectAllBtnClick() {
    // Selecting all is skipped while the data set is closed.
    if (ListQr->Active())
        FGridQuery->SelectAll();
}

void TWishListFm::AddBtnClick() {
    // The callback returns the id saved by the editor, or -1 when the dialog is not accepted.
    FList->Add([this] {
        TWLEditFm editor(this);
        editor.SetAddMode();
        // Sets the list that the saved plan goes to.
        editor.ListName = WLNameCmb->currentText();
        return editor.exec() == QDialog::Accepted ? editor.LastSavedId() : -1;
    });
}

void TWishListFm::ListGdDblClick() {
    if (!HasPlans())
        return;
    // The plan id is read before the dialog, so it names the double-clicked row whatever the
    // dialog does to the data set.
    const int id = FList->CurrentId(QStringLiteral("ROWID"));
    {
        // The block destroys the editor before the list window is told the plan was edited.
        TWLEditFm editor(this);
        editor.LoadForEdit(FList->CurrentId(QStringLiteral("BookID")), FList->CurrentId(QStringLiteral("AuthorID")),
                           id);
        editor.ListName = WLNameCmb->currentText();
        editor.exec();
    }
    FList->Edited(id);
}

void TWishListFm::DelBtnClick() {
    const QList<int> ids = FGridQuery->AskRowsToDelete(QStringLiteral("Удалить выбранную запись (%1) из планов?"),
                                                       QStringLiteral("Удалить выбранные записи (%1) из планов?"));
    // A backup is asked for only when several rows are deleted; if it does not succeed nothing is
    // deleted.
    if (ids.isEmpty() || (ids.size() > 1 && !BackupGuard::Before(BackupGuard::BeforeRecordsDelete())))
        return;
    PlanWrites::DeletePlans(ids);
    // Reopening reads the rows again, so the deleted plans leave the grid.
    FList->Open();
    ShowMessage(QStringLiteral("Удаление прошло успешно"));
}

QList<int> TWishListFm::SelectedPlanIds() {
    return FGridQuery->RowIds(FGridQuery->RowsToAct());
}

void TWishListFm::ReadBtnClick() {
    if (!HasPlans())
        return;
    // Today is taken once, so start and end dates agree when both use it.
    const TTomeDate today;
    const QList<int> rows = FGridQuery->RowsToAct();
    // One row names the book by its title, several give their count.
    const QString first =
        rows.size() < 2
            ? QStringLiteral("Вы собираетесь переместить выбранную книгу (%1) в список прочитанного")
                  .arg(ListQr->Value(rows.first(), ListQr->FieldIndex(QStringLiteral("Title"))).toString())
            : QStringLiteral("Вы собираетесь переместить выбранные книги (%1) в список прочитанного").arg(rows.size());
    const int answer = TDialogService::Instance().Question(
        QStringLiteral("Перемещение записи"), first + QStringLiteral("\n\rМожно добавить сегодняшнюю дату как..."),
        {QStringLiteral("Дату начала"), QStringLiteral("Дату окончания"), QStringLiteral("Не добавлять"),
         QStringLiteral("Отмена")},
        0, 3);
    // Answers 0 to 2 go on; 3 (cancel) and any negative value return.
    if (answer < 0 || answer > 2)
        return;
    // Passed as SQL text, so the date field that is not set gets NULL. With answer 0 the start
    // date is today and the end is NULL; answer 2 sets neither.
    const QString null = QStringLiteral("NULL");
    QList<PlanWrites::Plan> plans;
    const int book = ListQr->FieldIndex(QStringLiteral("BookID"));
    const QList<int> ids = FGridQuery->RowIds(rows);
    // ids and rows line up by position, pairing each plan id with its row's book id.
    for (qsizetype i = 0; i < rows.size(); ++i)
        plans.append({ids[i], ListQr->Value(rows[i], book).toInt()});
    PlanWrites::MoveToJournal(plans, answer == 0 ? today.AsSQL() : null, answer == 1 ? today.AsSQL() : null);
    FilterPlans();
    ShowMessage(QStringLiteral("Выбранные записи успешно перенесены в список прочитанного"));
}

void TWishListFm::MoveItmClick() {
    if (!HasPlans())
        return;
    const QList<int> ids = SelectedPlanIds();
    QStringList names = WLNameCmb->Names();
    // With no list selected there is no entry to leave out: every list is offered.
    if (WLNameCmb->currentIndex() >= 0) {
        // The current list is left out of the targets, since moving plans to it would change
        // nothing.
        const int current = TWishListNames::BestIndexOf(names, WLNameCmb->currentText());
        if (current >= 0)
            names.removeAt(current);
    }
    // When the current list was the only one, the fallback name is offered as the target.
    if (names.isEmpty())
        names << TWishListBox::DefaultName;
    TLstChooseFm chooser(this);
    chooser.SetNames(names);
    if (chooser.exec() != QDialog::Accepted)
        return;
    // The selected plans go to the chosen list, and the refilter then drops them from the grid.
    PlanWrites::MoveToList(ids, chooser.ChosenName());
    FilterPlans();
}

// Each list button hands its work to TWishListCommands.
void TWishListFm::AddListClick() {
    FListCommands->AddList();
}

void TWishListFm::EditListClick() {
    FListCommands->EditList();
}

void TWishListFm::DelListClick() {
    FListCommands->DelList();
}
