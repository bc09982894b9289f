#pragma once

#include <QPixmap>

// The picture across the top of the about box: the program's name over a shelf of books, drawn in the
// program's own colours, so no image file has to ship.
namespace AboutPicture {

QPixmap Draw(const QSize& size, qreal devicePixelRatio = 1.0);

} // namespace AboutPicture
