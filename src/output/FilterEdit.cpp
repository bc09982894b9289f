/*
 * Keeps the placeholder as real text in the field: focus in removes it and focus out puts it back
 * into an empty field, both through SetQuietly so FilterChanged stays silent. Every text change
 * recolours the field first.
 */
#include "output/FilterEdit.h"

#include <QMouseEvent>

TFilterEdit::TFilterEdit(const QString& placeholder, QWidget* parent)
    : QLineEdit(placeholder, parent), FPlaceholder(placeholder) {
    // Runs for every setText, SetQuietly's included, which raises FQuiet around the call so only
    // the colour changes.
    connect(this, &QLineEdit::textChanged, this, [this] {
        UpdateColor();
        if (!FQuiet)
            emit FilterChanged();
    });
    UpdateColor();
}

QString TFilterEdit::FilterText() const {
    return ShowsPlaceholder() ? QString() : text();
}

void TFilterEdit::focusInEvent(QFocusEvent* event) {
    if (ShowsPlaceholder())
        SetQuietly(QString());
    QLineEdit::focusInEvent(event);
}

void TFilterEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (text().isEmpty())
        SetQuietly(FPlaceholder);
}

void TFilterEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // clear goes through textChanged with FQuiet unset, so a cleared filter is announced.
    clear();
}

void TFilterEdit::mouseReleaseEvent(QMouseEvent* event) {
    // Passing the middle release on would paste the X11 selection into the field just cleared.
    if (event->button() != Qt::MiddleButton)
        QLineEdit::mouseReleaseEvent(event);
}

void TFilterEdit::SetQuietly(const QString& text) {
    // Set and reset around setText because textChanged is delivered inside it, straight to the
    // lambda.
    FQuiet = true;
    setText(text);
    FQuiet = false;
}

void TFilterEdit::UpdateColor() {
    QPalette palette = this->palette();
    // Otherwise the default palette's text colour, not the widget's own, which this method has
    // overwritten.
    palette.setColor(QPalette::Text, ShowsPlaceholder() ? QColor(Qt::lightGray) : QPalette().color(QPalette::Text));
    setPalette(palette);
}
