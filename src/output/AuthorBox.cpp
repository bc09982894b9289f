#include "output/AuthorBox.h"

#include "output/GridHelpers.h"
#include "storage/TextFold.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStringListModel>

namespace {

bool OpensDropDown(const QKeyEvent* key) {
    const bool alt = key->modifiers() & Qt::AltModifier;
    return key->key() == Qt::Key_F4 || (alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up));
}

bool IsPlainDown(const QKeyEvent* key) {
    return key->key() == Qt::Key_Down && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A key that types a character; deleting keys must not bring the completion back.
bool TypesText(const QKeyEvent* key) {
    return !key->text().isEmpty() && key->text().front().isPrint();
}

} // namespace

TAuthorBox::TAuthorBox(QWidget* parent) : QComboBox(parent), FNames(new QStringListModel(this)) {
    setModel(FNames);
    setEditable(true);
    // Enter filters; it must not add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Qt's completer compares with its own case rule and knows nothing of ё = е; the box completes as the
    // database filters instead.
    setCompleter(nullptr);
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    connect(this, &QComboBox::editTextChanged, this, &TAuthorBox::EditTextChanged);
}

void TAuthorBox::EditTextChanged(const QString& text) {
    if (FKeyDepth > 0)
        FChangedInKey = true;
    else
        emit TextChanged(text);
}

void TAuthorBox::keyPressEvent(QKeyEvent* event) {
    ++FKeyDepth;
    FChangedInKey = false;
    QComboBox::keyPressEvent(event);
    if (FChangedInKey && TypesText(event))
        CompleteInline();
    --FKeyDepth;
    if (FKeyDepth == 0 && FChangedInKey) {
        FChangedInKey = false;
        emit TextChanged(currentText());
    }
}

void TAuthorBox::CompleteInline() {
    QLineEdit* edit = lineEdit();
    const QString typed = edit->text();
    if (typed.isEmpty() || edit->hasSelectedText() || edit->cursorPosition() != typed.size())
        return;
    const QStringList& names = FNames->stringList();
    for (const QString& name : names) {
        if (name.size() >= typed.size() && TextFold::StartsWith(name, typed)) {
            // The name as the list spells it, the part not typed selected, so the next key types over it.
            edit->setText(name);
            edit->setSelection(int(typed.size()), int(name.size() - typed.size()));
            return;
        }
    }
}

void TAuthorBox::SetNames(const QStringList& names) {
    const QString text = currentText();
    // Refilling is not a change of the filter.
    const QSignalBlocker quiet(this);
    FNames->setStringList(names);
    setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    setEditText(text);
    GridHelpers::FitDropDownWidth(this);
}

bool TAuthorBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched != this && watched != lineEdit())
        return QComboBox::eventFilter(watched, event);
    if (GridHelpers::IsMiddleButton(event)) {
        // Release is eaten too, or the line edit would paste the X11 selection into the box just reset.
        if (event->type() != QEvent::MouseButtonRelease)
            emit MiddleClicked();
        return true;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        return KeyPressed(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
        // The arrow is about to open the list.
        if (watched == this)
            GridHelpers::FitDropDownWidth(this);
        return false;
    case QEvent::FocusOut: {
        // Leaving the box, not opening its list or switching to another program.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (watched == this && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            !FocusInList())
            emit Left();
        return false;
    }
    default:
        return false;
    }
}

bool TAuthorBox::FocusInList() const {
    // The open list takes the focus from the box without the box being left.
    const QWidget* focused = QApplication::focusWidget();
    const QWidget* list = view()->window();
    return focused && (focused == list || list->isAncestorOf(focused));
}

bool TAuthorBox::KeyPressed(const QKeyEvent* key) {
    if (IsPlainDown(key)) {
        GridHelpers::FitDropDownWidth(this);
        showPopup();
        return true;
    }
    if (OpensDropDown(key))
        GridHelpers::FitDropDownWidth(this);
    else if (IsEnter(key))
        emit EnterPressed();
    return false;
}
