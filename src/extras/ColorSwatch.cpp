/*
 * Fills a fixed-size raised frame with its colour through the Window palette role. A left press
 * followed by a left release inside the frame becomes one Clicked signal.
 */
#include "extras/ColorSwatch.h"

#include <QMouseEvent>

TColorSwatch::TColorSwatch(QWidget* parent) : QFrame(parent) {
    setFixedSize(26, 18);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    // Goes through SetColor so the palette is filled too; a new swatch shows white until it is
    // given another colour.
    SetColor(Qt::white);
}

void TColorSwatch::SetColor(const QColor& color) {
    FColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void TColorSwatch::mousePressEvent(QMouseEvent* event) {
    // A press with any other button clears the flag, so a right press followed by a left release
    // is not a click.
    FPressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void TColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    // Like a button: only a press and release both on the swatch count as a click.
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Reset on every release, so each click needs a fresh left press.
    FPressed = false;
    QFrame::mouseReleaseEvent(event);
    if (click)
        emit Clicked();
}
