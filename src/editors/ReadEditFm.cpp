/*
 * A dialog that adds or edits a read book: the title, a rating, the author's three name parts and
 * a comment, with a type-ahead of known authors under the surname. Saving collects a BookRec,
 * finding or adding its author first, and writes it inside a savepoint. Save commits and closes,
 * while the add-another button commits retaining and clears the form for the next book, with each
 * new id recorded in FSavedIds. FSilent stops fills made by the code from starting an author
 * search. An event filter on the window's child widgets sees keys first and lets the middle mouse
 * button clear a field.
 */
#include "editors/ReadEditFm.h"

#include "editors/LookupList.h"
#include "output/DBGrid.h"
#include "output/GridHelpers.h"
#include "output/PlainTextEdit.h"
#include "shell/AppFont.h"
#include "shell/DialogService.h"
#include "shell/ErrorHandler.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/Savepoint.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {
// Name joins the surname, first name and middle name as the book query does, with the trailing
// spaces trimmed. WHERE filters on that alias, so a typed surname matches with or without the
// other parts, and the rows are sorted by it.
const char* const AuthQrSQL = "SELECT\n"
                              "\tRTRIM(Lname||' '||Coalesce(Fname,'')||\n"
                              "  \t\t' '||Coalesce(Pname,'')) AS Name,\n"
                              "\tLName,\n"
                              "\tFName,\n"
                              "\tPName\n"
                              "FROM Authors\n"
                              "WHERE Name LIKE :T\n"
                              "ORDER BY Name";

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, bool bold = false) {
    auto* label = new QLabel(text, parent);
    if (bold)
        label->setFont(AppFont::Font(13, true));
    label->move(x, y);
    // adjustSize sizes each label to its text, because the labels get only a position.
    label->adjustSize();
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, const QRect& place) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text, const QString& hint) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // Enter belongs to the look-up lists, not to a default button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// The order matters: the lookup needs LNameEd, AuthorsLb and AuthQr to exist, and ConnectFields
// needs FAuthorLookup.
TReadEditFm::TReadEditFm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Редактирование книги"));
    setFont(AppFont::Font(13));
    setFixedSize(440, 239);
    AuthQr = new TDataSet(TDM::Instance().DB, QStringLiteral("AuthQr"), this);
    AuthQr->setObjectName(QStringLiteral("AuthQr"));
    AuthQr->SetSQL(QString::fromUtf8(AuthQrSQL));
    BuildFields();
    BuildButtons();
    FAuthorLookup = new TLookupList(LNameEd, AuthorsLb, AuthQr, this);
    ConnectFields();
}

TReadEditFm::~TReadEditFm() = default;

void TReadEditFm::BuildFields() {
    BookLbl = MakeLabel(this, QStringLiteral("Книга:"), 8, 6, true);
    BookEd = MakeEdit(this, QStringLiteral("BookEd"), QRect(8, 24, 345, 23));
    MakeLabel(this, QStringLiteral("Рейтинг:"), 359, 6);
    RatingCmb = new QComboBox(this);
    RatingCmb->setObjectName(QStringLiteral("RatingCmb"));
    RatingCmb->addItems({QStringLiteral("(нет)"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                         QStringLiteral("4"), QStringLiteral("5")});
    RatingCmb->setGeometry(359, 24, 73, 23);
    MakeLabel(this, QStringLiteral("Фамилия:"), 8, 52, true);
    MakeLabel(this, QStringLiteral("Имя:"), 152, 52);
    MakeLabel(this, QStringLiteral("Отчество:"), 296, 52);
    LNameEd = MakeEdit(this, QStringLiteral("LNameEd"), QRect(8, 70, 136, 23));
    FNameEd = MakeEdit(this, QStringLiteral("FNameEd"), QRect(152, 70, 136, 23));
    PNameEd = MakeEdit(this, QStringLiteral("PNameEd"), QRect(296, 70, 136, 23));
    CommentLbl = MakeLabel(this, QStringLiteral("Комментарий:"), 8, 98);
    CommentMm = new TPlainTextEdit(this);
    CommentMm->setObjectName(QStringLiteral("CommentMm"));
    CommentMm->setGeometry(8, 116, 424, 66);
    CommentMm->setTabChangesFocus(true);
    // Created last among the fields so that it lies over the comment when shown.
    AuthorsLb = new TDBGrid(this);
    AuthorsLb->setObjectName(QStringLiteral("AuthorsLb"));
    // The grid starts under the surname row and covers the comment area while it is shown.
    AuthorsLb->setGeometry(8, 93, 424, 100);
    TLookupList::Style(AuthorsLb, QStringLiteral("Name"), false);
}

void TReadEditFm::BuildButtons() {
    ApplyBtn =
        MakeButton(this, QStringLiteral("ApplyBtn"), QStringLiteral("Сохранить"), QStringLiteral("[CTRL+ENTER]"));
    AddBtn =
        MakeButton(this, QStringLiteral("AddBtn"), QStringLiteral("Еще одну"), QStringLiteral("[CTRL+SHIFT+ENTER]"));
    CancelBtn = MakeButton(this, QStringLiteral("CancelBtn"), QStringLiteral("Отменить"), QString());
    ApplyBtn->setGeometry(116, 200, 100, 28);
    AddBtn->setGeometry(224, 200, 100, 28);
    CancelBtn->setGeometry(332, 200, 100, 28);
}

void TReadEditFm::ConnectFields() {
    ErrorHandler::Connect(ApplyBtn, &QPushButton::clicked, this, [this] { ApplyBtnClick(); });
    ErrorHandler::Connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    ErrorHandler::Connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    // Only typing searches. Fills done through SetTextSilently set FSilent, so they do not search.
    ErrorHandler::Connect(LNameEd, &QLineEdit::textChanged, this, [this] {
        if (!FSilent)
            FAuthorLookup->Search();
    });
    ErrorHandler::Connect(FAuthorLookup, &TLookupList::Picked, this, [this] { AuthorSelect(); });
}

void TReadEditFm::SetAddMode() {
    FEditMode = ModeAdd;
    setWindowTitle(QStringLiteral("Добавление записи"));
}

void TReadEditFm::SetEditMode() {
    FEditMode = ModeEdit;
    // In edit mode the add-another button is hidden, and AddBtnClick also refuses to run.
    AddBtn->hide();
}

void TReadEditFm::LoadForEdit(int bookId, int authorId, int editId) {
    BookRec book;
    AuthorRec author;
    DBOperations::LoadBook(bookId, book, author);
    // The caller's author id replaces the one that was loaded.
    book.AuthorID = authorId;
    SetEditMode();
    FillEditor(book, author);
    SetEditId(editId);
}

int TReadEditFm::SaveBook() {
    // CollectBook resolves the author first, which can insert a new author row before the book is
    // looked up.
    const BookRec book = CollectBook();
    const int found = DBOperations::FindBook(book);
    // A book found by FindBook is updated under its id. With -1, meaning none found, a new book is
    // added and its id is returned.
    if (found == -1)
        return DBOperations::AddBook(book);
    DBOperations::UpdateBook(found, book);
    return found;
}

void TReadEditFm::FillEditor(const BookRec& book, const AuthorRec& author) {
    // The title and surname are set silently, so filling them opens no lookup. The first and
    // middle names have no lookup to suppress.
    SetTextSilently(BookEd, book.Title);
    SetTextSilently(LNameEd, author.LName);
    SetRatingText(book.Rating);
    CommentMm->setPlainText(book.Comment);
    FNameEd->setText(author.FName);
    PNameEd->setText(author.PName);
}

void TReadEditFm::SetTextSilently(QLineEdit* edit, const QString& text) {
    // The previous value is restored instead of false, so a silent fill inside another silent fill
    // keeps the outer silence.
    const bool was = FSilent;
    FSilent = true;
    edit->setText(text);
    FSilent = was;
}

QString TReadEditFm::RatingText() const {
    // Index 0 is "(нет)" and -1 is no item; both give an empty rating.
    return RatingCmb->currentIndex() <= 0 ? QString() : RatingCmb->currentText();
}

void TReadEditFm::SetRatingText(const QString& rating) {
    // A rating that is no item shows as "(нет)", as a pick-only box cannot show other text.
    const int index = rating.isEmpty() ? 0 : RatingCmb->findText(rating);
    RatingCmb->setCurrentIndex(qMax(0, index));
}

bool TReadEditFm::ValidateFields() {
    bool valid = true;
    // The surname is required only when a first or middle name is given. With all three empty the
    // book is saved without an author.
    if (LNameEd->text().isEmpty() && !(FNameEd->text().isEmpty() && PNameEd->text().isEmpty())) {
        TDialogService::Instance().Message(
            windowTitle(),
            QStringLiteral("Поле \"Фамилия\" является обязательным. Если вы не хотите добавлять "
                           "автора к книжке, оставьте все поля автора пустыми"),
            TDialogService::Icon::Warning);
        valid = false;
    }
    // Both checks always run, so the user can get both warnings in one attempt.
    if (BookEd->text().isEmpty()) {
        TDialogService::Instance().Message(windowTitle(), QStringLiteral("Введите название книги"),
                                           TDialogService::Icon::Warning);
        valid = false;
    }
    return valid;
}

void TReadEditFm::ClearFields() {
    // Silent clearing keeps the emptied surname from starting a search.
    SetTextSilently(BookEd, QString());
    SetTextSilently(LNameEd, QString());
    FNameEd->clear();
    PNameEd->clear();
    RatingCmb->setCurrentIndex(0);
    CommentMm->clear();
}

void TReadEditFm::SaveData() {
    const BookRec book = CollectBook();
    // In edit mode the book with LastSavedId is updated. In add mode each new id is added to the
    // saved ids.
    if (FEditMode == ModeEdit)
        DBOperations::UpdateBook(LastSavedId(), book);
    else
        AddSavedId(DBOperations::AddBook(book));
}

// An empty surname means no author, given as -1. Otherwise the id of a matching author is used, or
// of one added now, so this writes to the database and belongs inside the savepoint.
int TReadEditFm::ResolveAuthor() {
    if (LNameEd->text().isEmpty())
        return -1;
    const AuthorRec author{LNameEd->text(), FNameEd->text(), PNameEd->text()};
    const int id = DBOperations::FindAuthor(author);
    return id != -1 ? id : DBOperations::AddAuthor(author);
}

BookRec TReadEditFm::CollectBook() {
    BookRec book;
    book.Title = BookEd->text();
    book.AuthorID = ResolveAuthor();
    book.Rating = RatingText();
    book.Comment = CommentMm->toPlainText();
    return book;
}

void TReadEditFm::AuthorSelect() {
    // With no rows, for example after Enter on an empty search, nothing is copied and the list
    // only hides.
    if (FAuthorLookup->HasRows()) {
        SetTextSilently(LNameEd, AuthQr->FieldByName(QStringLiteral("LName")).AsString());
        FNameEd->setText(AuthQr->FieldByName(QStringLiteral("FName")).AsString());
        PNameEd->setText(AuthQr->FieldByName(QStringLiteral("PName")).AsString());
    }
    FAuthorLookup->Hide();
}

void TReadEditFm::SaveAtomically() {
    // If SaveData throws, Release is skipped and the saved ids go back to their earlier list, so
    // the list holds no ids from the failed save. The exception is then thrown on.
    const QList<int> before = FSavedIds;
    try {
        TSavepoint savepoint(TDM::Instance().DB);
        SaveData();
        savepoint.Release();
    } catch (...) {
        FSavedIds = before;
        throw;
    }
}

bool TReadEditFm::ApplyBtnClick() {
    // The return value tells the caller whether the book was written, which is false when
    // validation fails.
    bool saved = false;
    ErrorHandler::Guard([&] {
        if (!ValidateFields())
            return;
        SaveAtomically();
        saved = true;
        TDM::Instance().DB.Commit();
        accept();
    });
    return saved;
}

bool TReadEditFm::AddBtnClick() {
    bool saved = false;
    ErrorHandler::Guard([&] {
        // This runs only in add mode. After the save the transaction is committed retaining, the
        // fields are emptied and the title takes the focus for the next book.
        if (FEditMode == ModeEdit || !ValidateFields())
            return;
        SaveAtomically();
        saved = true;
        TDM::Instance().DB.CommitRetaining();
        ClearFields();
        HideLookups();
        BookEd->setFocus();
    });
    return saved;
}

void TReadEditFm::CancelBtnClick() {
    ErrorHandler::Guard([this] {
        // Cancel commits only when the add-another button has already saved something in this
        // dialog. Otherwise it just rejects.
        if (!FSavedIds.isEmpty())
            TDM::Instance().DB.Commit();
        reject();
    });
}

void TReadEditFm::FormActivate() {
    // The look-up opens with the first change of the surname, not here: with an empty pattern it would read
    // every author before the user typed anything.
    BookEd->setFocus();
}

void TReadEditFm::HideLookups() {
    FAuthorLookup->Hide();
}

bool TReadEditFm::ClearByMiddleButton(QObject* watched) {
    // A middle click resets the rating to "(нет)" and empties the title and the name fields. The
    // comment is not cleared this way.
    if (watched == RatingCmb) {
        RatingCmb->setCurrentIndex(0);
        return true;
    }
    for (QLineEdit* edit : {BookEd, LNameEd, FNameEd, PNameEd}) {
        if (watched == edit) {
            edit->setFocus(Qt::MouseFocusReason);
            edit->clear();
            return true;
        }
    }
    return false;
}

bool TReadEditFm::MiddleButton(QObject* watched, QEvent::Type type) {
    if (type == QEvent::MouseButtonPress) {
        bool cleared = false;
        ErrorHandler::Guard([&] { cleared = ClearByMiddleButton(watched); });
        // The widget just cleared is remembered, so its later middle-button events are swallowed
        // below. A press that clears nothing forgets any earlier one.
        FMiddleCleared = cleared ? watched : nullptr;
        return cleared;
    }
    // The field would paste the X11 selection on the release into what was just cleared.
    if (watched != FMiddleCleared)
        return false;
    if (type == QEvent::MouseButtonRelease)
        FMiddleCleared = nullptr;
    return true;
}

bool TReadEditFm::WindowKey(const QKeyEvent* key) {
    // Only Ctrl and Shift are kept, so Ctrl+Enter saves, Ctrl+Shift+Enter saves and adds another,
    // and Escape or Ctrl+W close the dialog.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (IsEnter(key->key()) && mods == Qt::ControlModifier)
        ApplyBtnClick();
    else if (IsEnter(key->key()) && mods == (Qt::ControlModifier | Qt::ShiftModifier))
        AddBtnClick();
    else if (key->key() == Qt::Key_Escape || (key->key() == Qt::Key_W && mods == Qt::ControlModifier))
        reject(); // closes without the commit of the cancel button
    else
        return false;
    return true;
}

bool TReadEditFm::eventFilter(QObject* watched, QEvent* event) {
    // This filter is installed on the children after TLookupList's own filter, so it runs first.
    // Plain Enter passes through WindowKey and reaches the lookup list.
    if (event->type() == QEvent::KeyPress && WindowKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (GridHelpers::IsMiddleButton(event) && MiddleButton(watched, event->type()))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TReadEditFm::keyPressEvent(QKeyEvent* event) {
    // This handles keys that reach the dialog itself, where the child filters do not apply.
    if (!WindowKey(event))
        QDialog::keyPressEvent(event);
}

void TReadEditFm::mousePressEvent(QMouseEvent* event) {
    // Only presses on the dialog's own free area arrive here.
    HideLookups();
    QDialog::mousePressEvent(event);
}

void TReadEditFm::WatchChildren() {
    // The window sees keys before its controls, the way its key table is written.
    for (QWidget* child : findChildren<QWidget*>()) {
        // Pop-ups of the controls (the rating list) keep their own Escape.
        if (child->window() == this)
            child->installEventFilter(this);
    }
}

void TReadEditFm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Filters are installed, the dialog is centred and the title field focused only on the first
    // show. Showing the dialog again would otherwise install the filters twice.
    if (FActivated)
        return;
    FActivated = true;
    WatchChildren();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // FormActivate runs after the dialog is visible, so the focus it sets takes effect.
    ErrorHandler::Guard([this] { FormActivate(); });
}
