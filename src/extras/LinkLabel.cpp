/*
 * Styles a label as a link with a bold, underlined font and violet text. Clicked is emitted only
 * when both the left press and the left release fall inside the label, the same rule the colour
 * swatch uses.
 */
#include "extras/LinkLabel.h"

#include <QMouseEvent>

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Only these two are set, so family and size still come from the window.
    QFont font;
    font.setBold(true);
    font.setUnderline(true);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(102, 38, 187));
    setPalette(palette);
    setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
    // A press with any other button clears the flag.
    FPressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit Clicked();
}
