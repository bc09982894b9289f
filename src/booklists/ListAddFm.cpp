/*
 * Runs a dialog for composing a book list: the left box holds the chosen titles in list order, the
 * right grid shows library books from BooksQr not yet chosen, narrowed by section and title text.
 * FIDList keeps each chosen title with its id and author names, and every change to the chosen set
 * ends in FilterBooks, which rebuilds the grid query so chosen titles drop out. The caller calls
 * PrepareNew or PrepareEdit before showing it. Up and Down only rewrite the box lines, so Apply
 * copies the box order into FIDList before writing the list tables and file.
 */
#include "booklists/ListAddFm.h"

#include "booklists/ListLines.h"
#include "booklists/ListsQueries.h"
#include "editors/LookupList.h"
#include "editors/ReadEditFm.h"
#include "formats/booklist/ListFolder.h"
#include "formats/booklist/ListOperations.h"
#include "output/DBGrid.h"
#include "output/FilterEdit.h"
#include "output/GridHelpers.h"
#include "shell/AppFont.h"
#include "shell/DataFolder.h"
#include "shell/ErrorHandler.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/SQLGen.h"
#include "storage/SQLText.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QToolTip>

namespace {
// Applied twice: as the name field's input limit and again when the name is taken on apply.
constexpr int MaxNameLength = 255;
constexpr int ButtonSize = 26;
// The section captions are also compared with the combo box text in FilterBooks, so each serves as
// both label and key.
const QString Placeholder = QStringLiteral("<Фильтр>");
const QString AllBooks = QStringLiteral("Все книги");
const QString ReadBooks = QStringLiteral("Прочитанное");
const QString PlannedBooks = QStringLiteral("Планы");

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, const QRect& place) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    // Enter adds books; only a click applies.
    button->setAutoDefault(false);
    return button;
}

// Accepts both the main Return key and the keypad Enter key.
bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

TListAddFm::TListAddFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ListAddFm"));
    setWindowTitle(QStringLiteral("Редактирование списка"));
    setFont(AppFont::Font(13));
    setFixedSize(567, 498);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Centres the dialog on the primary screen's free area; with no screen it keeps its default
    // place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    BooksQr = new TDataSet(TDM::Instance().DB, objectName(), this);
    BooksQr->setObjectName(QStringLiteral("BooksQr"));
    FBuilder = std::make_unique<TSQLGen>(ListAddBaseSQL());
    BuildNamePanel();
    BuildListColumn();
    BuildButtonColumn();
    BuildLibraryColumn();
    BuildBottom();
    BindKeys();
    BindSlots();
    // Runs last because it reads SourceCmb and FilterEd and fills the grid, all of which must
    // exist by now.
    FilterBooks();
}

TListAddFm::~TListAddFm() = default;

void TListAddFm::BuildNamePanel() {
    MakeLabel(this, QStringLiteral("Название списка:"), 8, 6);
    ListNameEd = new QLineEdit(QStringLiteral("Новый список"), this);
    ListNameEd->setObjectName(QStringLiteral("ListNameEd"));
    ListNameEd->setGeometry(8, 24, 552, 23);
    ListNameEd->setToolTip(QStringLiteral("Название списка"));
    ListNameEd->setMaxLength(MaxNameLength);
    ListNameEd->installEventFilter(this);
}

void TListAddFm::BuildListColumn() {
    MakeLabel(this, QStringLiteral("Добавленные:"), 8, 56);
    AddBookBtn = GridHelpers::FlatButton(
        this, "AddBookBtn", QStringLiteral("add"),
        QStringLiteral("Добавить новую книгу в список (Если книги еще нет в библиотеке)... [CTRL+N]"), 22);
    AddBookBtn->move(242, 53);
    ListLb = new QListWidget(this);
    ListLb->setObjectName(QStringLiteral("ListLb"));
    ListLb->setGeometry(8, 78, 256, 368);
    ListLb->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListLb->setToolTip(QStringLiteral("Перечень книг, которые попадут в список"));
    // Mouse tracking makes move events arrive with no button held, which ShowLongLineHint needs.
    ListLb->setMouseTracking(true);
    ListLb->installEventFilter(this);
    // Key presses reach the list widget itself but mouse events reach its viewport, so both are
    // filtered.
    ListLb->viewport()->installEventFilter(this);
}

void TListAddFm::BuildButtonColumn() {
    AddBtn = GridHelpers::FlatButton(this, "AddBtn", QStringLiteral("left"),
                                     QStringLiteral("Добавить выбранные книги в список"), ButtonSize);
    DelBtn = GridHelpers::FlatButton(this, "DelBtn", QStringLiteral("delete"),
                                     QStringLiteral("Удалить выделенные книги из списка [Del]"), ButtonSize);
    UpBtn = GridHelpers::FlatButton(this, "UpBtn", QStringLiteral("up"), QStringLiteral("Переместить вверх [CTRL+up]"),
                                    ButtonSize);
    DownBtn = GridHelpers::FlatButton(this, "DownBtn", QStringLiteral("down"),
                                      QStringLiteral("Переместить вниз [CTRL+down]"), ButtonSize);
    AddBtn->move(270, 170);
    DelBtn->move(270, 202);
    UpBtn->move(270, 262);
    DownBtn->move(270, 294);
}

void TListAddFm::BuildLibraryColumn() {
    SourceCmb = new QComboBox(this);
    SourceCmb->setObjectName(QStringLiteral("SourceCmb"));
    SourceCmb->addItems({AllBooks, ReadBooks, PlannedBooks});
    SourceCmb->setGeometry(302, 52, 258, 23);
    SourceCmb->setToolTip(QStringLiteral("Фильтрация по разделу"));
    SourceCmb->installEventFilter(this);
    FilterEd = new TFilterEdit(Placeholder, this);
    FilterEd->setObjectName(QStringLiteral("FilterEd"));
    FilterEd->setGeometry(302, 80, 258, 23);
    FilterEd->setToolTip(QStringLiteral("Чувствителен к регистру\n% - последовательность любых символов"));
    FilterEd->installEventFilter(this);
    BooksTb = new TDBGrid(this);
    BooksTb->setObjectName(QStringLiteral("BooksTb"));
    BooksTb->setGeometry(302, 108, 258, 338);
    BooksTb->setToolTip(QStringLiteral("Книги в базе данных"));
    BooksTb->SetDataSet(BooksQr);
    TLookupList::Style(BooksTb, QStringLiteral("FullTitle"), true);
    BooksTb->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BooksTb->SetGridColors(palette().color(QPalette::Base), QColor(243, 243, 254), Qt::black);
}

void TListAddFm::BuildBottom() {
    ApplyBtn = MakeButton(this, "ApplyBtn", QStringLiteral("Применить"), QRect(372, 458, 90, 28));
    CancelBtn = MakeButton(this, "CancelBtn", QStringLiteral("Отмена"), QRect(470, 458, 90, 28));
}

void TListAddFm::BindKeys() {
    auto* addBook = new QShortcut(QKeySequence(QStringLiteral("Ctrl+N")), this);
    ErrorHandler::Connect(addBook, &QShortcut::activated, this, &TListAddFm::AddBookBtnClick);
    auto* close = new QShortcut(QKeySequence(QStringLiteral("Ctrl+W")), this);
    connect(close, &QShortcut::activated, this, &QDialog::reject);
}

void TListAddFm::BindSlots() {
    ErrorHandler::Connect(AddBtn, &QToolButton::clicked, this, &TListAddFm::AddBtnClick);
    ErrorHandler::Connect(AddBookBtn, &QToolButton::clicked, this, &TListAddFm::AddBookBtnClick);
    ErrorHandler::Connect(DelBtn, &QToolButton::clicked, this, &TListAddFm::DelBtnClick);
    ErrorHandler::Connect(UpBtn, &QToolButton::clicked, this, &TListAddFm::UpBtnClick);
    ErrorHandler::Connect(DownBtn, &QToolButton::clicked, this, &TListAddFm::DownBtnClick);
    ErrorHandler::Connect(BooksTb, &TDBGrid::RowDoubleClicked, this, &TListAddFm::AddBtnClick);
    ErrorHandler::Connect(BooksTb, &TDBGrid::EnterPressed, this, &TListAddFm::AddBtnClick);
    ErrorHandler::Connect(SourceCmb, &QComboBox::activated, this, &TListAddFm::FilterBooks);
    ErrorHandler::Connect(FilterEd, &TFilterEdit::FilterChanged, this, &TListAddFm::FilterBooks);
    // A list that could not be written keeps the editor open, so nothing typed is lost.
    ErrorHandler::Connect(ApplyBtn, &QPushButton::clicked, this, [this] {
        ApplyBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets the new mode, takes a fresh file name from the lists folder and relabels Apply as create.
void TListAddFm::PrepareNew() {
    FEditMode = ModeNew;
    FListFileName = ListFolder::NewFileName(DataFolder::ListsFolder());
    ApplyBtn->setText(QStringLiteral("Создать"));
}

// Fills the box and FIDList from the stored list tables, then refreshes the grid.
void TListAddFm::PrepareEdit() {
    FEditMode = ModeEdit;
    LoadFromLists();
}

bool TListAddFm::event(QEvent* event) {
    // Each activation puts focus in the name field with its text selected, so typing replaces the
    // name; the event still goes on to QDialog.
    if (event->type() == QEvent::WindowActivate)
        ErrorHandler::Guard([this] {
            ListNameEd->setFocus();
            ListNameEd->selectAll();
        });
    return QDialog::event(event);
}

bool TListAddFm::eventFilter(QObject* watched, QEvent* event) {
    bool handled = false;
    // handled decides whether the event stops here; anything not handled goes on to
    // QDialog::eventFilter.
    ErrorHandler::Guard([&] {
        if (GridHelpers::IsMiddleButton(event))
            handled = MiddleButton(watched, event->type() == QEvent::MouseButtonPress);
        else if (event->type() == QEvent::KeyPress && watched == FilterEd)
            handled = FilterKey(static_cast<QKeyEvent*>(event)->key());
        else if (event->type() == QEvent::KeyPress && watched == ListLb)
            handled = ListKey(*static_cast<QKeyEvent*>(event));
        else if (event->type() == QEvent::MouseMove && watched == ListLb->viewport())
            ShowLongLineHint(static_cast<QMouseEvent*>(event)->pos());
    });
    return handled || QDialog::eventFilter(watched, event);
}

// Up and Down move the grid cursor while focus stays in the filter field, and Enter adds the
// current books; any other key returns false so it reaches the field as typing.
bool TListAddFm::FilterKey(int key) {
    if (key == Qt::Key_Down && BooksQr->Active())
        BooksQr->Next();
    else if (key == Qt::Key_Up && BooksQr->Active())
        BooksQr->Prior();
    else if (IsEnter(key))
        AddBtnClick();
    else
        return false;
    return true;
}

// Ctrl+Up and Ctrl+Down reorder the selected lines and Delete removes them; other keys fall
// through to the list box.
bool TListAddFm::ListKey(const QKeyEvent& key) {
    const bool ctrl = key.modifiers() & Qt::ControlModifier;
    if (ctrl && key.key() == Qt::Key_Up)
        UpBtnClick();
    else if (ctrl && key.key() == Qt::Key_Down)
        DownBtnClick();
    else if (key.key() == Qt::Key_Delete)
        DelBtnClick();
    else
        return false;
    return true;
}

bool TListAddFm::MiddleButton(QObject* watched, bool press) {
    // The filter field clears itself; the release is eaten too, or the name field would paste the selection.
    if (watched != ListNameEd && watched != SourceCmb && watched != ListLb->viewport())
        return false;
    if (!press)
        return true;
    if (watched == ListNameEd) {
        ListNameEd->clear();
        ListNameEd->setFocus();
    } else if (watched == SourceCmb) {
        SourceCmb->setCurrentIndex(0);
        FilterBooks();
    } else {
        ClearList();
    }
    return true;
}

void TListAddFm::ShowLongLineHint(const QPoint& pos) {
    const QListWidgetItem* item = ListLb->itemAt(pos);
    // A line gets a hint only when its text is wider than the box less 25 pixels: in the 256-pixel
    // box, text over 231 pixels wide.
    if (item && QFontMetrics(font()).horizontalAdvance(item->text()) > ListLb->width() - 25) {
        ListLb->setToolTip(item->text());
        QToolTip::showText(ListLb->viewport()->mapToGlobal(pos), item->text(), ListLb);
    } else {
        ListLb->setToolTip(QString());
        QToolTip::hideText();
    }
}

void TListAddFm::FilterBooks() {
    // RecNo counts from 1; an inactive query gives 0, which skips the restore below.
    const int position = BooksQr->Active() ? BooksQr->RecNo() : 0;
    const QString source = SourceCmb->currentText();
    // The section decides the first condition; the title conditions below are added to it.
    if (source == ReadBooks)
        FBuilder->SetCondition(QStringLiteral("ReadList.BookID IS NOT NULL"));
    else if (source == PlannedBooks)
        FBuilder->SetCondition(QStringLiteral("WishList.BookID IS NOT NULL"));
    else
        FBuilder->ClearConditions();
    // Titles already in the list are left out of the grid, so the same book cannot be added twice
    // from it.
    FBuilder->AddCondition(QStringLiteral("FullTitle NOT IN ") + FIDList.NamesSQL());
    // The typed text is wrapped in % for a substring match and passed through SQLText::TextLiteral
    // before it joins the SQL, so typing war matches titles containing war anywhere.
    if (const QString text = FilterEd->FilterText(); !text.isEmpty())
        FBuilder->AddCondition(QStringLiteral("Title LIKE ") + SQLText::TextLiteral(u'%' + text + u'%'));
    RequeryBooks();
    if (position > 1) {
        // The rows up to the old place are read first when the grid reads in steps.
        while (BooksQr->RecordCount() < position && BooksQr->ReadMore()) {
        }
        // Clamped to the new row count: a cursor on row 40 with 30 rows left lands on row 30.
        BooksQr->SetRecNo(qMin(position, BooksQr->RecordCount()));
    }
}

void TListAddFm::RequeryBooks() {
    BooksQr->Close();
    BooksQr->SetSQL(FBuilder->GetSQL());
    BooksQr->Open();
}

void TListAddFm::AppendBook(const QString& fullTitle, const QString& title, int id, const QString& lname,
                            const QString& fname, const QString& pname) {
    // A line enters the box only when FIDList accepts the book, so the box and FIDList stay in
    // step.
    if (FIDList.Add(fullTitle, title, id, lname, fname, pname))
        ListLb->addItem(fullTitle);
}

void TListAddFm::AddBookById(int id) {
    // Uses the shared TDM query, so it is closed first; an id with no matching book adds nothing.
    TDataSet& query = TDM::Instance().Query;
    query.Close();
    query.SetSQL(ListAddBaseSQL() + QStringLiteral(" WHERE Books.ROWID = ") + QString::number(id));
    query.Open();
    if (query.IsEmpty())
        return;
    const auto field = [&query](const char* name) { return query.FieldByName(QString::fromLatin1(name)).AsString(); };
    AppendBook(field("FullTitle"), field("Title"), id, field("LName"), field("FName"), field("PName"));
}

void TListAddFm::LoadFromLists() {
    TDataSet& query = TDM::Instance().Query;
    query.Close();
    query.SetSQL(ListsFullTitlesSQL());
    query.Open();
    const auto field = [&query](const char* name) { return query.FieldByName(QString::fromLatin1(name)).AsString(); };
    for (query.First(); !query.Eof(); query.Next()) {
        // Id 0 never counts as a repeat: a list holding a book twice keeps both lines.
        AppendBook(field("FullTitle"), field("Title"), 0, field("LName"), field("FName"), field("PName"));
    }
    // Closed after the loop so the shared query is free again, then the grid drops the loaded
    // titles.
    query.Close();
    FilterBooks();
}

void TListAddFm::AddBtnClick() {
    if (!BooksQr->Active() || BooksQr->IsEmpty())
        return;
    // With nothing selected the current row is used; RecNo counts from 1 and SelectRow from 0, so
    // record 5 selects row 4.
    if (BooksTb->SelectedCount() == 0)
        BooksTb->SelectRow(BooksQr->RecNo() - 1);
    QList<int> ids;
    // Column 0 of each selected row is read as the book id.
    for (int row : BooksTb->SelectedRows())
        ids.append(int(BooksQr->LargeInt(row, 0)));
    for (int id : ids)
        AddBookById(id);
    FilterBooks();
}

void TListAddFm::AddBookBtnClick() {
    // The editor may save several books; each saved id is added to the list.
    auto editor = std::make_unique<TReadEditFm>(this);
    editor->SetAddMode();
    // The books the editor saved stay in the library even when the list is not applied afterwards.
    try {
        if (editor->exec() == QDialog::Accepted)
            for (int id : editor->SavedIds())
                AddBookById(id);
    } catch (...) {
        // On failure the grid is still requeried before the error goes on, so it reflects whatever
        // the editor saved.
        FilterBooks();
        throw;
    }
    FilterBooks();
}

void TListAddFm::DelBtnClick() {
    if (!ListLb->currentItem())
        return;
    for (int line = ListLb->count() - 1; line >= 0; --line) {
        if (!ListLb->item(line)->isSelected())
            continue;
        // FIDList entries are matched by line text, so the entry is dropped before the line is
        // deleted.
        FIDList.Delete(ListLb->item(line)->text());
        delete ListLb->takeItem(line);
    }
    FilterBooks();
}

namespace {
// Copies each line's text and selection flag so ListLines can move them as plain values.
QList<ListLines::TLine> LinesOf(const QListWidget& box) {
    QList<ListLines::TLine> lines;
    for (int line = 0; line < box.count(); ++line)
        lines.append({box.item(line)->text(), box.item(line)->isSelected()});
    return lines;
}

// Writes back by index over the existing items, so lines must hold at least as many entries as the
// box.
void ShowLines(QListWidget& box, const QList<ListLines::TLine>& lines) {
    for (int line = 0; line < box.count(); ++line) {
        box.item(line)->setText(lines[line].Text);
        box.item(line)->setSelected(lines[line].Selected);
    }
}
} // namespace

// Only the box items' texts and selection flags change; FIDList keeps its old order until
// ApplyBtnClick reorders it from the box.
void TListAddFm::UpBtnClick() {
    QList<ListLines::TLine> lines = LinesOf(*ListLb);
    ListLines::MoveUp(lines);
    ShowLines(*ListLb, lines);
}

void TListAddFm::DownBtnClick() {
    QList<ListLines::TLine> lines = LinesOf(*ListLb);
    ListLines::MoveDown(lines);
    ShowLines(*ListLb, lines);
}

void TListAddFm::ClearList() {
    ListLb->clear();
    // Both sides are emptied together so they stay in step, then the grid takes back the cleared
    // titles.
    FIDList.Clear();
    FilterBooks();
}

void TListAddFm::ApplyBtnClick() {
    QStringList names;
    for (int line = 0; line < ListLb->count(); ++line)
        names.append(ListLb->item(line)->text());
    // Up and Down changed only the box, so FIDList is first reordered to the box's line order.
    FIDList.Reorder(names);
    ListOperations::FillListsFromIDs(FIDList);
    // The name is cut to 255 characters, matching the field's input limit.
    FListName = ListNameEd->text().left(MaxNameLength);
    ListOperations::SaveListFile(FListName, FListFileName);
}
