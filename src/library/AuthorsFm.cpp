/*
 * Builds the authors window: a filtered grid of authors with their book counts beside an edit
 * panel, and writes author changes to the database. FBuilder holds the list's SQL and filter
 * conditions, and FGridQuery requeries AuthorsQr through it. Each open or scroll of AuthorsQr
 * refills the name fields through FillFields. ApplyBtnClick adds or updates an author, depending
 * on FNewAuthor, and then commits. DelBtnClick deletes inside a savepoint and re-reads through
 * FilterAuthors. The list is reopened on show, on activation while closed, and when the database
 * is replaced while the window is visible.
 */
#include "library/AuthorsFm.h"

#include "library/LibraryQueries.h"
#include "output/CloseKeys.h"
#include "output/DBGrid.h"
#include "output/DatabaseReplaced.h"
#include "output/FilterEdit.h"
#include "output/GridHelpers.h"
#include "output/GridQuery.h"
#include "output/Icons.h"
#include "output/Navigator.h"
#include "shell/BackupGuard.h"
#include "shell/DialogService.h"
#include "shell/ErrorHandler.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/RowMemory.h"
#include "storage/SQLGen.h"
#include "storage/SQLText.h"
#include "storage/Savepoint.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int SmallButton = 26;
constexpr int BigButton = 34;
constexpr int RowHeight = 17;
const QString Placeholder = QStringLiteral("<Фильтр>");

// The Base colour is a line edit's background, and it marks the grey (unchanged) and white
// (edited) states.
void SetBase(QLineEdit* field, const QColor& color) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, color);
    field->setPalette(palette);
}

} // namespace

TAuthorsFm::TAuthorsFm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("AuthorsFm"));
    setWindowTitle(QStringLiteral("Авторы"));
    // With CustomizeWindowHint, only the listed hints appear, so the window has no maximise
    // button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(450, 225);
    resize(450, 225);
    // Centred on the primary screen; with no screen, the position is left as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Created before BuildListSide, because the grid is bound to this dataset.
    AuthorsQr = new TDataSet(TDM::Instance().DB, objectName(), this);
    FBuilder = std::make_unique<TSQLGen>(AuthorsBaseSQL());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(8);
    row->addWidget(BuildListSide(), 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(BuildEditPanel());
    right->addStretch(1);
    CloseBtn =
        GridHelpers::FlatButton(this, "CloseBtn", QStringLiteral("quit"), QStringLiteral("Закрыть"), SmallButton);
    right->addWidget(CloseBtn, 0, Qt::AlignRight);
    row->addLayout(right);

    BindKeys();
    BindSlots();
    ErrorHandler::Connect(&TDatabaseReplaced::Instance(), &TDatabaseReplaced::Replaced, this, [this] {
        // A hidden window is reopened by showEvent instead.
        if (isVisible())
            OpenAuthors();
    });
    // Needs the grid, the dataset and the builder, so it comes after the layout is built.
    FGridQuery = std::make_unique<TGridQuery>(*AuthorsTb, *AuthorsQr, *FBuilder);
    AuthorsQr->SetSQL(FBuilder->GetMemoryReadSQL());
    // The list takes the focus at first; the filter field would lose its placeholder on entry.
    AuthorsTb->setFocus();
}

TAuthorsFm::~TAuthorsFm() = default;

QWidget* TAuthorsFm::BuildListSide() {
    auto* side = new QWidget(this);
    FilterEd = new TFilterEdit(Placeholder, side);
    FilterEd->setObjectName(QStringLiteral("FilterEd"));
    FilterEd->setFixedWidth(168);
    FilterEd->setToolTip(QStringLiteral("% - последовательность любых символов"));
    AddBtn = GridHelpers::FlatButton(side, "AddBtn", QStringLiteral("add"), QStringLiteral("Создать автора [CTRL+N]"),
                                     SmallButton);
    DelBtn = GridHelpers::FlatButton(side, "DelBtn", QStringLiteral("delete"), QStringLiteral("Удалить автора [Del]"),
                                     SmallButton);

    AuthorsTb = new TDBGrid(side);
    AuthorsTb->setObjectName(QStringLiteral("AuthorsTb"));
    TGridColumn name;
    name.FieldName = QStringLiteral("Name");
    name.Title = QStringLiteral("Name");
    AuthorsTb->SetColumns({name});
    AuthorsTb->SetDataSet(AuthorsQr);
    // With both headers hidden and no grid lines, the single Name column reads as a plain list.
    AuthorsTb->horizontalHeader()->hide();
    AuthorsTb->verticalHeader()->hide();
    AuthorsTb->verticalHeader()->setDefaultSectionSize(RowHeight);
    AuthorsTb->setShowGrid(false);
    AuthorsTb->setSelectionMode(QAbstractItemView::SingleSelection);
    AuthorsTb->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    AuthorsTb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AuthorsTb->setFrameShape(QFrame::StyledPanel);

    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(FilterEd);
    top->addWidget(AddBtn);
    top->addWidget(DelBtn);
    top->addStretch(1);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(top);
    column->addWidget(AuthorsTb, 1);
    return side;
}

QWidget* TAuthorsFm::BuildEditPanel() {
    EditPl = new QWidget(this);
    EditPl->setObjectName(QStringLiteral("EditPl"));
    EditPl->setFixedSize(210, 162);
    auto* column = new QVBoxLayout(EditPl);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(1);
    const auto addField = [&](const QString& caption, QLineEdit* field, bool bold) {
        auto* label = new QLabel(caption, EditPl);
        if (bold) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        column->addWidget(label);
        column->addWidget(field);
        column->addSpacing(2);
    };
    LNameEd = NameField("LNameEd");
    FNameEd = NameField("FNameEd");
    PNameEd = NameField("PNameEd");
    // Only the surname is bold, matching the one field CheckFields requires.
    addField(QStringLiteral("Фамилия:"), LNameEd, true);
    addField(QStringLiteral("Имя:"), FNameEd, false);
    addField(QStringLiteral("Отчество:"), PNameEd, false);
    ApplyBtn =
        GridHelpers::FlatButton(EditPl, "ApplyBtn", QStringLiteral("apply"), QStringLiteral("Применить"), BigButton);
    CancelBtn =
        GridHelpers::FlatButton(EditPl, "CancelBtn", QStringLiteral("cancel"), QStringLiteral("Отменить"), BigButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ApplyBtn);
    buttons->addWidget(CancelBtn);
    column->addStretch(1);
    column->addLayout(buttons);
    return EditPl;
}

// Each name field is parented to EditPl, so EditPl must exist first. A middle click clears the
// field (eventFilter), an edit whitens it, and Return applies.
QLineEdit* TAuthorsFm::NameField(const char* name) {
    auto* field = new QLineEdit(EditPl);
    field->setObjectName(QString::fromLatin1(name));
    field->setFixedWidth(200);
    field->installEventFilter(this);
    ErrorHandler::Connect(field, &QLineEdit::textChanged, this, [this, field] { whiteField(field); });
    ErrorHandler::Connect(field, &QLineEdit::returnPressed, this, [this] { ApplyBtnClick(); });
    return field;
}

void TAuthorsFm::BindKeys() {
    const auto bind = [this](const char* keys, auto handler) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
        ErrorHandler::Connect(shortcut, &QShortcut::activated, this, handler);
    };
    CloseKeys::Bind(this);
    bind("Ctrl+F", [this] { FocusFilter(); });
    bind("Ctrl+N", [this] { AddBtnClick(); });
}

void TAuthorsFm::BindSlots() {
    const auto guarded = [this](QToolButton* button, void (TAuthorsFm::*handler)()) {
        ErrorHandler::Connect(button, &QToolButton::clicked, this, handler);
    };
    guarded(AddBtn, &TAuthorsFm::AddBtnClick);
    guarded(ApplyBtn, &TAuthorsFm::ApplyBtnClick);
    // Cancel reloads the current row, which drops edits and leaves new-author mode.
    guarded(CancelBtn, &TAuthorsFm::FillFields);
    guarded(DelBtn, &TAuthorsFm::DelBtnClick);
    connect(CloseBtn, &QToolButton::clicked, this, &QWidget::close);
    ErrorHandler::Connect(FilterEd, &TFilterEdit::FilterChanged, this, [this] { FilterAuthors(); });
    // Both opening and moving the dataset refill the edit panel from the current row.
    ErrorHandler::Connect(AuthorsQr, &TDataSet::AfterOpen, this, &TAuthorsFm::FillFields);
    ErrorHandler::Connect(AuthorsQr, &TDataSet::AfterScroll, this, &TAuthorsFm::FillFields);
}

void TAuthorsFm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ErrorHandler::Guard([this] { OpenAuthors(); });
}

void TAuthorsFm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Another window's commit closes the list; coming back to the window shows it again, with fresh counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ErrorHandler::Guard([this] { OpenAuthors(); });
}

void TAuthorsFm::OpenAuthors() {
    // An open list is not read again, so repeated activations cost nothing until something closes
    // it.
    if (!TDM::Instance().DB.Connected() || AuthorsQr->Active())
        return;
    FGridQuery->Requery();
}

bool TAuthorsFm::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    // Only the name fields install this filter, so the cast finds a QLineEdit only for them.
    if (!field || !GridHelpers::IsMiddleButton(event))
        return QWidget::eventFilter(watched, event);
    // The release is eaten too, or the X11 selection would be pasted into the field just cleared.
    if (event->type() != QEvent::MouseButtonRelease) {
        field->clear();
        field->setFocus(Qt::MouseFocusReason);
    }
    return true;
}

void TAuthorsFm::FillFields() {
    // With no rows, every field is emptied.
    const bool row = HasRows();
    const auto put = [this, row](QLineEdit* field, const char* column) {
        // Blocking textChanged keeps the loaded text from whitening the field.
        const QSignalBlocker quiet(field);
        field->setText(row ? AuthorsQr->FieldByName(QString::fromLatin1(column)).AsString() : QString());
    };
    put(LNameEd, "LName");
    put(FNameEd, "FName");
    put(PNameEd, "PName");
    // Loading a row always ends new-author mode.
    FNewAuthor = false;
    GreyFields();
}

void TAuthorsFm::GreyFields() {
    // The window's button colour makes unchanged fields look inactive.
    const QColor face = palette().color(QPalette::Button);
    for (QLineEdit* field : {LNameEd, FNameEd, PNameEd})
        SetBase(field, face);
}

void TAuthorsFm::whiteField(QLineEdit* field) {
    SetBase(field, Qt::white);
}

void TAuthorsFm::AddBtnClick() {
    FNewAuthor = true;
    for (QLineEdit* field : {LNameEd, FNameEd, PNameEd}) {
        field->clear();
        // Cleared fields that were empty already send no change, yet they are white for a new author.
        whiteField(field);
    }
    LNameEd->setFocus();
}

bool TAuthorsFm::CheckFields() {
    bool ok = true;
    TDialogService& dialogs = TDialogService::Instance();
    // Both checks run, so both messages can show in one go.
    if (LNameEd->text().isEmpty()) {
        dialogs.Message(windowTitle(), QStringLiteral("Поле \"Фамилия\" является обязательным"));
        ok = false;
    }
    // The duplicate search runs only for a new author.
    if (FNewAuthor && DBOperations::FindAuthor(FieldsRecord()) >= 0) {
        dialogs.Message(windowTitle(), QStringLiteral("Такой автор уже есть в базе"));
        ok = false;
    }
    return ok;
}

AuthorRec TAuthorsFm::FieldsRecord() const {
    return {LNameEd->text(), FNameEd->text(), PNameEd->text()};
}

int TAuthorsFm::CurrentId() const {
    return AuthorsQr->FieldByName(QStringLiteral("ROWID")).AsInteger();
}

bool TAuthorsFm::HasRows() const {
    return AuthorsQr->Active() && !AuthorsQr->IsEmpty();
}

void TAuthorsFm::ApplyBtnClick() {
    // Nothing to apply when there is neither a new author nor a current row.
    if (!(FNewAuthor || HasRows()) || !CheckFields())
        return;
    const AuthorRec author = FieldsRecord();
    TConnection& db = TDM::Instance().DB;
    if (HasRows())
        RowMemory::RememberRow(*AuthorsQr);
    if (FNewAuthor) {
        const int id = DBOperations::AddAuthor(author);
        db.Commit();
        // A new author is found by the id AddAuthor returned.
        RowMemory::GotoRow(*AuthorsQr, id);
    } else {
        DBOperations::UpdateAuthor(CurrentId(), author);
        db.Commit();
        RowMemory::RestoreRow(*AuthorsQr);
    }
}

void TAuthorsFm::DelBtnClick() {
    if (!HasRows())
        return;
    const int id = CurrentId();
    bool unlink = false;
    // cnt is the author's book count, and the question is asked only when it is not zero.
    if (AuthorsQr->FieldByName(QStringLiteral("cnt")).AsInteger() != 0) {
        const int answer = TDialogService::Instance().Question(
            QStringLiteral("Удаление автора"),
            QStringLiteral("Удалить также все книги автора из библиотеки и из планов, списков прочитанного?"),
            {QStringLiteral("Да, удалить все"), QStringLiteral("Нет, очистить поля автора"), QStringLiteral("Отмена")},
            0, 2);
        // Answer 0 deletes without unlinking; answer 1 unlinks the books first; any other answer
        // stops.
        if (answer != 0 && answer != 1)
            return;
        unlink = answer == 1;
        // The backup step runs only for an author with books, and its refusal stops the delete.
        if (!BackupGuard::Before(BackupGuard::BeforeAuthorDelete()))
            return;
    }
    TConnection& db = TDM::Instance().DB;
    {
        // Unlinking the books and deleting the author stand or fall together.
        TSavepoint savepoint(db);
        if (unlink)
            DBOperations::UnlinkAuthor(id);
        DBOperations::DeleteRow(QStringLiteral("Authors"), id, false);
        savepoint.Release();
    }
    db.Commit();
    // Re-reads the list under the current filter.
    FilterAuthors();
}

void TAuthorsFm::FilterAuthors() {
    const QString text = FilterEd->FilterText();
    // Text "ab" gives the pattern "%ab%", which matches any name containing ab.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    if (text.isEmpty())
        FBuilder->ClearConditions();
    else
        FBuilder->SetCondition(QStringLiteral("Name LIKE ") + SQLText::TextLiteral(pattern),
                               TRowCondition::Like(QStringLiteral("Name"), pattern));
    // The authors and their counts are read once; a keystroke filters them, a write reads them again.
    FGridQuery->Requery();
}

void TAuthorsFm::ShowAuthor(const QString& name) {
    if (name.isEmpty())
        return;
    TNavigator::BringToFront(this);
    // The list filters on the change of its filter field.
    FilterEd->setText(name);
}

void TAuthorsFm::FocusFilter() {
    FilterEd->setFocus(Qt::ShortcutFocusReason);
    // Selecting all lets new text replace the old filter.
    FilterEd->selectAll();
}
