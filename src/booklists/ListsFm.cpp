/*
 * Runs the book lists window. TListShelf reads the list files, the chosen list is loaded into the
 * Lists table, and the grid shows Lists through the query built from ListsBaseSQL, with TGridQuery
 * handling sorting, selection and requerying. TListWindow calls Reactivate on activation.
 * Reactivate rescans the folder only when a list file's digest changed, and refills Lists only
 * when the database change stamp moved. The work tables must exist before Lists is filled, so
 * CreateWorkTables runs at construction when connected and again on each activation. Planning,
 * renaming, deleting and the list editor each change files or tables, then refill or reopen the
 * query so the grid matches.
 */
#include "booklists/ListsFm.h"

#include "booklists/ListAddFm.h"
#include "booklists/ListPlanning.h"
#include "booklists/ListsColumns.h"
#include "booklists/ListsQueries.h"
#include "editors/LstChooseFm.h"
#include "formats/booklist/ListFileError.h"
#include "formats/booklist/ListOperations.h"
#include "output/ColumnMenus.h"
#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "output/ExportGrid.h"
#include "output/GridHelpers.h"
#include "output/GridQuery.h"
#include "output/Icons.h"
#include "output/KeyBindings.h"
#include "output/ListWindow.h"
#include "output/PrintGrid.h"
#include "output/TomeStorage.h"
#include "shell/DataFolder.h"
#include "shell/DialogService.h"
#include "shell/ErrorHandler.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/SQLGen.h"
#include "storage/Savepoint.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {
// The top panel's buttons are smaller than the bottom row's: ListButtonSize against ButtonSize.
constexpr int ListButtonSize = 25;
constexpr int ButtonSize = 34;
} // namespace

TListsFm::TListsFm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ListsFm"));
    setWindowTitle(QStringLiteral("Списки"));
    setMinimumSize(585, 145);
    resize(909, 554);
    // Moving by the difference of the two centres puts the window's centre on the screen's
    // available centre. For 909x554, rect().center() is 454,276, so the top-left lands that far up
    // and left of the screen centre. With no primary screen, the default position stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A database that is foreign or locked is reported by the main window; the tables are made at activation then.
    if (TDM::Instance().DB.Connected()) {
        try {
            // A failure is only logged. FWorkTables stays false, so the window still opens and
            // Reactivate tries again.
            CreateWorkTables();
        } catch (const std::exception& e) {
            ErrorHandler::Log(e);
        }
    }
    // The window's object name, set above, is what the data set takes here.
    ListQr = new TDataSet(TDM::Instance().DB, objectName(), this);
    FBuilder = std::make_unique<TSQLGen>(ListsBaseSQL());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(BuildTopPanel());
    // The popup is built before the grid because TColumnMenus takes ListPopup.
    BuildPopup();
    BuildGrid();
    column->addWidget(ListGd, 1);
    column->addWidget(BuildBottomPanel());
    BindKeys();
    BindSlots();
    // Made only after the grid and its query exist, since it takes this window, ListQr and
    // FBuilder by reference.
    FList = std::make_unique<TListWindow>(*this, *ListQr, *FBuilder);
    FList->SetOnActivate([this] { Reactivate(); });
    ErrorHandler::Guard([this] { FList->CreateStorage(); });
    ListGd->setFocus();
}

TListsFm::~TListsFm() = default;

TTomeStorage& TListsFm::Storage() const {
    return *FList->Storage();
}

QWidget* TListsFm::BuildTopPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TopPl"));
    panel->setFixedHeight(34);
    ListsCmb = new QComboBox(panel);
    ListsCmb->setObjectName(QStringLiteral("ListsCmb"));
    ListsCmb->setFixedWidth(224);
    PrintBtn = GridHelpers::FlatButton(panel, "PrintBtn", QStringLiteral("print"), QStringLiteral("Печать... [CTRL+P]"),
                                       ListButtonSize);
    ExportBtn = GridHelpers::FlatButton(panel, "ExportBtn", QStringLiteral("export"),
                                        QStringLiteral("Экспорт... [CTRL+S]"), ListButtonSize);
    // ListPanel returns the row holding ListsCmb with the add, delete and edit buttons; print and
    // export are appended after them.
    const GridHelpers::TListPanel made = GridHelpers::ListPanel(panel, ListsCmb, ListButtonSize);
    AddList = made.AddList;
    DelList = made.DelList;
    EditList = made.EditList;
    QHBoxLayout* row = made.Row;
    row->addWidget(PrintBtn);
    row->addWidget(ExportBtn);
    return panel;
}

void TListsFm::BuildPopup() {
    ListPopup = new QMenu(this);
    ListPopup->setObjectName(QStringLiteral("ListPopup"));
    WishItm = ListPopup->addAction(Icons::Get(QStringLiteral("wishlist")), QStringLiteral("Запланировать..."));
    WishItm->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    SelectAllItm = ListPopup->addAction(Icons::Get(QStringLiteral("selectall")), QStringLiteral("Выделить все"));
    SelectAllItm->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    ListPopup->addSeparator();
    ExportItm = ListPopup->addAction(Icons::Get(QStringLiteral("export")), QStringLiteral("Экспорт..."));
    ExportItm->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    PrintItm = ListPopup->addAction(Icons::Get(QStringLiteral("print")), QStringLiteral("Печать..."));
    PrintItm->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    // The same keys are bound on the window in BindKeys; here they are also shown beside the menu
    // items.
    for (QAction* item : ListPopup->actions())
        item->setShortcutVisibleInContextMenu(true);
}

void TListsFm::BuildGrid() {
    ListGd = new TDBGrid(this);
    ListGd->setObjectName(QStringLiteral("ListGd"));
    ListGd->SetColumns(ListsColumns());
    ListGd->SetDataSet(ListQr);
    // Each row's colour comes from RowPalette, which reads the match columns of ListQr for that
    // row.
    ListGd->SetPaletteChooser([this](int row) { return RowPalette(row); });
    FColumnMenus = new TColumnMenus(ListGd, ListPopup, this);
    FGridQuery = std::make_unique<TGridQuery>(*ListGd, *ListQr, *FBuilder);
}

QWidget* TListsFm::BuildBottomPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BottomPl"));
    // The extra 4 matches the 2-pixel top and bottom margins given to the row below.
    panel->setFixedHeight(36 + 4);
    AddBtn = GridHelpers::FlatButton(panel, "AddBtn", QStringLiteral("edit"),
                                     QStringLiteral("Редактировать список... [CTRL+E]"), ButtonSize);
    SelectAllBtn = GridHelpers::FlatButton(panel, "SelectAllBtn", QStringLiteral("selectall"),
                                           QStringLiteral("Выделить все [CTRL+A]"), ButtonSize);
    PlanBtn = GridHelpers::FlatButton(panel, "PlanBtn", QStringLiteral("wishlist"),
                                      QStringLiteral("Запланировать выделенные... [CTRL+H]"), ButtonSize);
    CloseBtn =
        GridHelpers::FlatButton(panel, "CloseBtn", QStringLiteral("quit"), QStringLiteral("Закрыть"), ButtonSize);
    QHBoxLayout* row = GridHelpers::ButtonRow(panel, {AddBtn, SelectAllBtn, PlanBtn}, CloseBtn);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    return panel;
}

void TListsFm::BindKeys() {
    // Ctrl+E opens the editor for the chosen list, the same as AddBtn.
    KeyBindings::Bind<TListsFm>(this, {{"Ctrl+A", &TListsFm::SelectAllBtnClick},
                                       {"Ctrl+H", &TListsFm::PlanBtnClick},
                                       {"Ctrl+S", &TListsFm::ExportBtnClick},
                                       {"Ctrl+P", &TListsFm::PrintBtnClick},
                                       {"Ctrl+E", &TListsFm::AddBtnClick}});
}

void TListsFm::BindSlots() {
    // Every handler of this window goes through ErrorHandler::Connect; only the close button is
    // connected straight to QWidget::close.
    const auto guarded = [this](auto* sender, auto signal, void (TListsFm::*handler)()) {
        ErrorHandler::Connect(sender, signal, this, handler);
    };
    guarded(AddList, &QToolButton::clicked, &TListsFm::AddListClick);
    guarded(AddBtn, &QToolButton::clicked, &TListsFm::AddBtnClick);
    guarded(DelList, &QToolButton::clicked, &TListsFm::DelListClick);
    guarded(EditList, &QToolButton::clicked, &TListsFm::EditListClick);
    guarded(PrintBtn, &QToolButton::clicked, &TListsFm::PrintBtnClick);
    guarded(ExportBtn, &QToolButton::clicked, &TListsFm::ExportBtnClick);
    guarded(SelectAllBtn, &QToolButton::clicked, &TListsFm::SelectAllBtnClick);
    guarded(PlanBtn, &QToolButton::clicked, &TListsFm::PlanBtnClick);
    guarded(WishItm, &QAction::triggered, &TListsFm::PlanBtnClick);
    guarded(SelectAllItm, &QAction::triggered, &TListsFm::SelectAllBtnClick);
    guarded(ExportItm, &QAction::triggered, &TListsFm::ExportBtnClick);
    guarded(PrintItm, &QAction::triggered, &TListsFm::PrintBtnClick);
    guarded(ListsCmb, &QComboBox::activated, &TListsFm::ListsCmbSelect);
    // TitleClick passes the column, which does not fit the no-argument handler type of the lambda
    // above.
    ErrorHandler::Connect(ListGd, &TDBGrid::TitleClick, this, &TListsFm::ListGdTitleClick);
    connect(CloseBtn, &QToolButton::clicked, this, &QWidget::close);
}

void TListsFm::changeEvent(QEvent* event) {
    // When activation is lost while a modal dialog is active, the flag tells Reactivate that the
    // window was left for a dialog.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        FLeftForDialog = QApplication::activeModalWidget() != nullptr;
    QWidget::changeEvent(event);
}

void TListsFm::CreateWorkTables() {
    // The tables are made once per window; later calls return at once.
    if (FWorkTables)
        return;
    // A failure half-way leaves no table behind to make the next try fail.
    TSavepoint savepoint(TDM::Instance().DB);
    DBOperations::CreateWorkTables();
    savepoint.Release();
    // Set only after Release, so a failure leaves it false and the next activation tries again.
    FWorkTables = true;
}

void TListsFm::ClearLists() {
    TConnection& db = TDM::Instance().DB;
    // Emptying Lists is what empties the grid once its query is reopened.
    db.ExecuteDirect(QStringLiteral("DELETE FROM Lists"));
    // No transaction waits open for a later commit, however small.
    db.CommitRetaining();
}

void TListsFm::LoadLists() {
    ListsCmb->clear();
    FShelf.Scan(DataFolder::ListsFolder());
    ListsCmb->addItems(FShelf.Titles());
    // Left at -1, the box makes the next Reactivate call ShowFirstList unless a caller picks an
    // entry.
    ListsCmb->setCurrentIndex(-1);
    GridHelpers::FitDropDownWidth(ListsCmb);
}

void TListsFm::ReportScanErrors() {
    const QStringList errors = FShelf.Errors();
    // This scan's errors replace the stored ones, and only messages absent from the previous scan
    // are shown. Example: error E, still present on the next scan, is shown once. If a scan
    // without E follows, the stored list loses E, and a later scan that finds E again shows it
    // again.
    const QStringList reported = std::exchange(FReportedErrors, errors);
    for (const QString& error : errors)
        if (!reported.contains(error))
            ErrorHandler::ApplicationPropertiesException(EListFileError(error));
}

void TListsFm::FillFromSelected() {
    const int index = ListsCmb->currentIndex();
    // An index outside the shelf leaves Lists unchanged, but the stamp below is still taken.
    if (index >= 0 && index < FShelf.Count())
        ListOperations::FillListsFromFile(FShelf.List(index));
    // Taken after filling, so the fill's own writes do not count as a later change in Reactivate.
    FFilledStamp = TDM::Instance().DB.ChangeStamp();
}

// Reading the folder and the chosen list again takes about a second for a large list, so it is done only when a
// list file changed; when only the database did, the list already read is filled in again for the new marks.
void TListsFm::Reactivate() {
    // Runs first, so a database connected after construction still gets its work tables.
    CreateWorkTables();
    // std::exchange reads and clears the flag in one step, so only the first activation after a
    // dialog is skipped.
    if (std::exchange(FLeftForDialog, false))
        return;
    // An empty choice, as LoadLists leaves it, also forces a fresh scan and the first list.
    if (FShelf.Changed(DataFolder::ListsFolder()) || ListsCmb->currentIndex() < 0)
        ShowFirstList();
    else if (TDM::Instance().DB.ChangeStamp() != FFilledStamp)
        FillFromSelected();
}

void TListsFm::ShowFirstList() {
    LoadLists();
    if (FShelf.Count() > 0) {
        ListsCmb->setCurrentIndex(0);
        FillFromSelected();
    } else {
        // With no list left the grid shows none, not the books of a deleted one.
        ClearLists();
    }
    // Rows kept from a list no longer shown must not stay in the grid.
    ListQr->Close();
    // ReportScanErrors filters out messages already shown, so calling it on every ShowFirstList
    // repeats none.
    ReportScanErrors();
}

bool TListsFm::HasRows() const {
    // Rows count only while the query is open; a closed query, as after ShowFirstList, counts as
    // empty.
    return ListQr->Active() && !ListQr->IsEmpty();
}

CellPainter::Palette TListsFm::RowPalette(int row) const {
    // Rows outside the fetched records, such as -1, take the default colours.
    if (row < 0 || row >= ListQr->RecordCount())
        return CellPainter::Palette::Default;
    // Read wins over planned: a book both read and planned is green, not yellow.
    if (!ListQr->IsNull(row, ListQr->FieldIndex(QStringLiteral("RROWID"))))
        return CellPainter::Palette::Green;
    if (!ListQr->IsNull(row, ListQr->FieldIndex(QStringLiteral("WROWID"))))
        return CellPainter::Palette::Yellow;
    return CellPainter::Palette::Default;
}

void TListsFm::ListsCmbSelect() {
    // Choosing a list refills Lists from its file, then reruns the grid query over the new rows.
    FillFromSelected();
    FGridQuery->Requery();
}

void TListsFm::ListGdTitleClick(int column) {
    // The row numbers follow whatever order the other columns give.
    if (ListGd->Column(column).RowNumber)
        return;
    FGridQuery->TitleClick(column);
}

QList<ListBookRec> TListsFm::BooksOfRows(const QList<int>& rows) const {
    // Fields are looked up by name for each row, so the column order of ListsBaseSQL does not
    // matter here.
    const auto text = [this](int row, const char* field) {
        return ListQr->Text(row, ListQr->FieldIndex(QString::fromLatin1(field)));
    };
    QList<ListBookRec> books;
    for (int row : rows)
        books.append({text(row, "bTitle"), text(row, "LName"), text(row, "FName"), text(row, "PName")});
    return books;
}

void TListsFm::PlanBtnClick() {
    // Nothing is planned on a closed or empty query; the check below covers RowsToAct giving no
    // rows.
    if (!HasRows())
        return;
    const QList<ListBookRec> books = BooksOfRows(FGridQuery->RowsToAct());
    if (books.isEmpty())
        return;
    TLstChooseFm chooser(this);
    // The chooser starts on the first wish list name.
    chooser.SetNames(DBOperations::GetWishListNames(), 0);
    if (chooser.exec() != QDialog::Accepted)
        return;
    // After PlanBooks commits, the query is reopened so rows matching the new plans show their
    // marks, and the cursor returns to the first row.
    ListPlanning::PlanBooks(books, chooser.ChosenName());
    FList->Open();
    ListQr->First();
}

void TListsFm::SelectAllBtnClick() {
    if (ListQr->Active())
        FGridQuery->SelectAll();
}

void TListsFm::ExportBtnClick() {
    ExportGrid(*ListGd, ListsCmb->currentText());
}

void TListsFm::PrintBtnClick() {
    if (ListQr->Active())
        PrintGrid(*ListGd, ListsCmb->currentText());
}

void TListsFm::EditListClick() {
    const int index = ListsCmb->currentIndex();
    if (index < 0 || index >= FShelf.Count())
        return;
    const std::optional<QString> name = TDialogService::Instance().TextPrompt(
        QStringLiteral("Переименование списка"), QStringLiteral("Введите новое имя списка:"), QString());
    // Cancelling the prompt leaves the list untouched; an empty name is accepted.
    if (!name)
        return;
    TXMLList& list = FShelf.List(index);
    list.SetTitle(*name);
    // SetTitle opens the object; only loading into Lists or a rename holds it open.
    list.Close();
    // The box shows the title the list object reports back, not the typed text.
    ListsCmb->setItemText(index, list.Title());
    GridHelpers::FitDropDownWidth(ListsCmb);
}

void TListsFm::DelListClick() {
    const int index = ListsCmb->currentIndex();
    // A list renamed to an empty name can still be deleted.
    if (index < 0 || index >= FShelf.Count())
        return;
    const int answer = TDialogService::Instance().Question(
        QStringLiteral("Удаление списка"), QStringLiteral("Удалить список ") + ListsCmb->currentText() + u'?',
        {QStringLiteral("Да"), QStringLiteral("Отмена")}, 0, 1);
    if (answer != 0)
        return;
    TXMLList& list = FShelf.List(index);
    // Closed first, so the object holds nothing of the file being removed.
    list.Close();
    const QString path = list.FileName();
    // A failed removal throws before the box changes, so the list stays shown.
    if (!QFile::remove(path))
        throw EListFileError(QStringLiteral("Не удалось удалить файл списка «%1»").arg(QDir::toNativeSeparators(path)));
    // ShowFirstList rescans, so the deleted file drops out of the box and the first remaining list
    // is shown; its closed query is then reopened.
    ShowFirstList();
    FList->Open();
}

void TListsFm::AddListClick() {
    TListAddFm editor(this);
    editor.PrepareNew();
    const bool saved = RunEditor(editor);
    if (saved) {
        LoadLists();
        // findText takes the first of equal titles. With no match the index is -1, and
        // FillFromSelected leaves Lists as the editor wrote it.
        ListsCmb->setCurrentIndex(ListsCmb->findText(editor.ListName(), Qt::MatchExactly));
        ListsCmbSelect();
    }
    // Opened only when closed, as after an earlier ShowFirstList, so a cancelled editor still
    // leaves rows on screen.
    if (!ListQr->Active())
        FList->Open();
}

void TListsFm::AddBtnClick() {
    const int index = ListsCmb->currentIndex();
    if (index < 0 || index >= FShelf.Count())
        return;
    TListAddFm editor(this);
    editor.ListNameEd->setText(ListsCmb->currentText());
    editor.SetListFileName(FShelf.List(index).FileName());
    // Order matters: PrepareEdit reads the name and file set on the two lines above.
    editor.PrepareEdit();
    if (RunEditor(editor)) {
        // The object re-reads the file it names when it next fills Lists.
        ListsCmb->setItemText(index, editor.ListName());
        GridHelpers::FitDropDownWidth(ListsCmb);
    }
    // Requeried whether saved or cancelled, since either way Lists was rewritten: by the editor's
    // apply or by RunEditor's refill.
    FGridQuery->Requery();
}

bool TListsFm::RunEditor(TListAddFm& editor) {
    // An accepted editor has already written its file and left its books in Lists, so nothing more
    // is needed here.
    if (editor.exec() == QDialog::Accepted)
        return true;
    // An apply that failed to write its file may have left its books in Lists: the grid shows the file again.
    if (ListsCmb->currentIndex() >= 0)
        FillFromSelected();
    else
        ClearLists();
    return false;
}
