/*
 * The library window builds one dataset and one SQL builder, then the filter panel, the grid with
 * its popup and column menus, and a bottom row of buttons, and wires keys and signals to handlers.
 * The filter panel writes its conditions into the shared builder and emits Requery, and the grid
 * query reruns the dataset from that builder; title clicks go through the same grid query. The
 * list window opens the dataset, adds books and reports edits, while the book editor dialog loads
 * and saves single books. The builder must exist before the panel, grid query and list window take
 * references to it, and the popup must exist before the grid's column menus attach to it.
 */
#include "library/BooksFm.h"

#include "editors/ReadEditFm.h"
#include "library/LibraryColumns.h"
#include "library/LibraryFilter.h"
#include "library/LibraryQueries.h"
#include "output/AuthorBox.h"
#include "output/ColumnMenus.h"
#include "output/DBGrid.h"
#include "output/ExportGrid.h"
#include "output/GridHelpers.h"
#include "output/GridQuery.h"
#include "output/Icons.h"
#include "output/KeyBindings.h"
#include "output/ListWindow.h"
#include "output/Navigator.h"
#include "output/PrintGrid.h"
#include "output/TomeStorage.h"
#include "shell/BackupGuard.h"
#include "shell/ErrorHandler.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/RowMemory.h"
#include "storage/SQLGen.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Edge length passed to every flat button of the bottom row.
constexpr int ButtonSize = 34;
// The panel is BottomHeight + 4 = 41 pixels high; the row's top and bottom margins of 2 each leave
// 37 for the buttons.
constexpr int BottomHeight = 37;

} // namespace

TBooksFm::TBooksFm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("BooksFm"));
    setWindowTitle(QStringLiteral("Библиотека"));
    setMinimumSize(500, 135);
    resize(938, 573);
    // Centres the window on the primary screen's free area; without a screen it stays where Qt
    // placed it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    LibraryQr = new TDataSet(TDM::Instance().DB, objectName(), this);
    FBuilder = std::make_unique<TSQLGen>(LibraryBaseSQL());
    // Lets a sort on the author column read the name through the book's AuthorID instead of
    // through the query's joins.
    LibraryQr->SetSortLookups(LibrarySortLookups());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FilterPl = new TLibraryFilter(*FBuilder, this);
    column->addWidget(FilterPl);
    BuildPopup();
    BuildGrid();
    column->addWidget(LibraryGd, 1);
    column->addWidget(BuildBottomPanel());
    BindKeys();
    BindSlots();
    // Created last, once the grid, panel and bindings exist, since it takes the window, the
    // dataset and the builder.
    FList = std::make_unique<TListWindow>(*this, *LibraryQr, *FBuilder);
    // Each open first refills the author box from the database, so authors added since the last
    // open appear in its list.
    FList->SetBeforeOpen([this] { FilterPl->SetAuthorNames(DBOperations::GetAuthorNames()); });
    // Storage creation runs under ErrorHandler::Guard, the same wrapper the filter panel's
    // handlers use.
    ErrorHandler::Guard([this] { FList->CreateStorage(); });
    LibraryGd->setFocus();
}

TTomeStorage& TBooksFm::Storage() const {
    return *FList->Storage();
}

TBooksFm::~TBooksFm() {
    // Closing the window in the base destructor moves the focus; a filter field left then would filter through
    // members already gone.
    delete FilterPl;
}

void TBooksFm::BuildPopup() {
    LibraryPopup = new QMenu(this);
    LibraryPopup->setObjectName(QStringLiteral("LibraryPopup"));
    DelItm = LibraryPopup->addAction(Icons::Get(QStringLiteral("delete")), QStringLiteral("Удалить"));
    DelItm->setShortcut(QKeySequence(QKeySequence::Delete));
    QMenu* find = LibraryPopup->addMenu(Icons::Get(QStringLiteral("find")), QStringLiteral("Найти"));
    FindAuthorItm = find->addAction(Icons::Get(QStringLiteral("authors")), QStringLiteral("Найти автора..."));
    FindAuthorBooksItm =
        find->addAction(Icons::Get(QStringLiteral("library")), QStringLiteral("Найти все книги автора..."));
    SelectAllItm = LibraryPopup->addAction(Icons::Get(QStringLiteral("selectall")), QStringLiteral("Выделить все"));
    SelectAllItm->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    LibraryPopup->addSeparator();
    ExportItm = LibraryPopup->addAction(Icons::Get(QStringLiteral("export")), QStringLiteral("Экспорт..."));
    ExportItm->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    PrintItm = LibraryPopup->addAction(Icons::Get(QStringLiteral("print")), QStringLiteral("Печать..."));
    PrintItm->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    // Covers only the popup's own actions; the entries of the Find sub-menu are not in this list
    // and keep Qt's default.
    for (QAction* item : LibraryPopup->actions())
        item->setShortcutVisibleInContextMenu(true);
}

void TBooksFm::BuildGrid() {
    LibraryGd = new TDBGrid(this);
    LibraryGd->setObjectName(QStringLiteral("LibraryGd"));
    LibraryGd->SetColumns(LibraryColumns());
    LibraryGd->SetDataSet(LibraryQr);
    // Needs the popup built first, which is why the constructor calls BuildPopup before BuildGrid.
    FColumnMenus = new TColumnMenus(LibraryGd, LibraryPopup, this);
    // Requery, title sorting, select-all and the delete prompt all go through this object, which
    // shares the dataset and builder.
    FGridQuery = std::make_unique<TGridQuery>(*LibraryGd, *LibraryQr, *FBuilder);
}

QWidget* TBooksFm::BuildBottomPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BottomPl"));
    panel->setFixedHeight(BottomHeight + 4);
    AddBtn = GridHelpers::FlatButton(panel, "AddBtn", QStringLiteral("add"),
                                     QStringLiteral("Добавить книгу... [CTRL+N]"), ButtonSize);
    DelBtn = GridHelpers::FlatButton(panel, "DelBtn", QStringLiteral("delete"),
                                     QStringLiteral("Удалить книги... [Del]"), ButtonSize);
    SelectAllBtn = GridHelpers::FlatButton(panel, "SelectAllBtn", QStringLiteral("selectall"),
                                           QStringLiteral("Выделить все [CTRL+A]"), ButtonSize);
    CloseBtn =
        GridHelpers::FlatButton(panel, "CloseBtn", QStringLiteral("quit"), QStringLiteral("Закрыть"), ButtonSize);
    QHBoxLayout* row = GridHelpers::ButtonRow(panel, {AddBtn, DelBtn, SelectAllBtn}, CloseBtn);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    return panel;
}

// Delete is not bound here: it reaches DelBtnClick through the popup item and the grid's
// DeletePressed signal.
void TBooksFm::BindKeys() {
    KeyBindings::Bind<TBooksFm>(this, {{"Ctrl+A", &TBooksFm::SelectAllBtnClick},
                                       {"Ctrl+N", &TBooksFm::AddBtnClick},
                                       {"Ctrl+S", &TBooksFm::ExportItmClick},
                                       {"Ctrl+P", &TBooksFm::PrintItmClick}});
}

void TBooksFm::BindSlots() {
    // Narrows every connection to a handler taking no arguments, so each goes through
    // ErrorHandler::Connect.
    const auto guarded = [this](auto* sender, auto signal, void (TBooksFm::*handler)()) {
        ErrorHandler::Connect(sender, signal, this, handler);
    };
    guarded(AddBtn, &QToolButton::clicked, &TBooksFm::AddBtnClick);
    guarded(DelBtn, &QToolButton::clicked, &TBooksFm::DelBtnClick);
    guarded(SelectAllBtn, &QToolButton::clicked, &TBooksFm::SelectAllBtnClick);
    guarded(DelItm, &QAction::triggered, &TBooksFm::DelBtnClick);
    guarded(SelectAllItm, &QAction::triggered, &TBooksFm::SelectAllBtnClick);
    guarded(FindAuthorItm, &QAction::triggered, &TBooksFm::FindAuthorItmClick);
    // Finding the author's books filters this window to the current row's author.
    guarded(FindAuthorBooksItm, &QAction::triggered, &TBooksFm::MenuItem2Click);
    guarded(ExportItm, &QAction::triggered, &TBooksFm::ExportItmClick);
    guarded(PrintItm, &QAction::triggered, &TBooksFm::PrintItmClick);
    guarded(LibraryGd, &TDBGrid::DeletePressed, &TBooksFm::DelBtnClick);
    guarded(LibraryGd, &TDBGrid::RowDoubleClicked, &TBooksFm::LibraryGdDblClick);
    guarded(FilterPl, &TLibraryFilter::Requery, &TBooksFm::Requery);
    // Connected outside the helper because its handler takes the clicked column, which the
    // helper's handler type does not allow.
    ErrorHandler::Connect(LibraryGd, &TDBGrid::TitleClick, this, &TBooksFm::LibraryGdTitleClick);
    // Closing is a plain connection, not routed through the error handler.
    connect(CloseBtn, &QToolButton::clicked, this, &QWidget::close);
}

void TBooksFm::ExportItmClick() {
    ExportGrid(*LibraryGd, QString());
}

void TBooksFm::PrintItmClick() {
    PrintGrid(*LibraryGd, QString());
}

void TBooksFm::OpenLibrary() {
    FList->Open();
}

void TBooksFm::Requery() {
    FGridQuery->Requery();
}

void TBooksFm::LibraryGdTitleClick(int column) {
    FGridQuery->TitleClick(column);
}

void TBooksFm::LibraryGdDblClick() {
    // An empty grid has no book to edit.
    if (!LibraryQr->Active() || LibraryQr->IsEmpty())
        return;
    // The dataset is known to be open and non-empty here, so the current row holds a book.
    const int id = FList->CurrentId(QStringLiteral("ROWID"));
    {
        // The block destroys the dialog before the list hears of the edit.
        TReadEditFm editor(this);
        editor.LoadForEdit(id, FList->CurrentId(QStringLiteral("AuthorID")), id);
        editor.exec();
    }
    // Called whatever the dialog returned, with the id read before it opened.
    FList->Edited(id);
}

void TBooksFm::AddBtnClick() {
    FList->Add([this] {
        TReadEditFm editor(this);
        editor.SetAddMode();
        // A cancelled dialog yields -1; otherwise the id of the book it saved last.
        return editor.exec() == QDialog::Accepted ? editor.LastSavedId() : -1;
    });
}

void TBooksFm::DelBtnClick() {
    // The prompt takes a text for one book and one for several; an empty list means nothing is to
    // be deleted.
    const QList<int> ids = FGridQuery->AskRowsToDelete(QStringLiteral("Удалить выбранную книгу (%1) из библиотеки?"),
                                                       QStringLiteral("Удалить выбранные книги (%1) из библиотеки?"));
    // A single book is deleted at once; two or more first pass BackupGuard, and a false answer
    // there cancels the delete.
    if (ids.isEmpty() || (ids.size() > 1 && !BackupGuard::Before(BackupGuard::BeforeRecordsDelete())))
        return;
    DBOperations::DeleteRows(QStringLiteral("Books"), ids);
    // Reopens the list, which also refreshes the author names in the filter panel.
    OpenLibrary();
}

void TBooksFm::SelectAllBtnClick() {
    // Does nothing while the dataset is closed.
    if (LibraryQr->Active())
        FGridQuery->SelectAll();
}

QString TBooksFm::CurrentName() const {
    // Returns an empty name when no book is shown.
    if (!LibraryQr->Active() || LibraryQr->IsEmpty())
        return {};
    return LibraryQr->FieldByName(QStringLiteral("Name")).AsString();
}

void TBooksFm::FindAuthorItmClick() {
    TNavigator::Instance().ShowAuthor(CurrentName());
}

void TBooksFm::MenuItem2Click() {
    // With no current book the name is empty, the panel drops its author condition and its title
    // field, and every book is shown.
    ShowAuthorBooks(CurrentName());
}

void TBooksFm::ShowAuthorBooks(const QString& name) {
    TNavigator::BringToFront(this);
    FilterPl->ShowAuthor(name);
}

void TBooksFm::ShowBook(const QString& title) {
    TNavigator::BringToFront(this);
    FilterPl->ShowTitle(title);
}
