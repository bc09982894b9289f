/*
 * Paints the about-box picture onto a transparent pixmap in three layers: a vertical gradient, the
 * centred icon and name, then a shelf of thirteen upright spines with a fourteenth leaning on
 * them. All geometry is in logical pixels; Draw scales the pixmap's backing store by the device
 * pixel ratio, so the same coordinates come out sharp at any density.
 */
#include "extras/AboutPicture.h"

#include "output/Icons.h"
#include "shell/AppFont.h"

#include <QLinearGradient>
#include <QPainter>
#include <array>

namespace {

// One upright book: its width and height in logical pixels and its fill colour.
struct TSpine {
    int Width;
    int Height;
    QColor Color;
};

// Left to right along the shelf; the violets of the grids' selection and highlight colours.
const std::array<TSpine, 13> Spines{{
    {16, 62, QColor(120, 118, 220)},
    {12, 70, QColor(193, 192, 239)},
    {20, 56, QColor(102, 38, 187)},
    {14, 74, QColor(150, 148, 230)},
    {18, 66, QColor(86, 84, 180)},
    {11, 58, QColor(224, 223, 247)},
    {22, 72, QColor(120, 118, 220)},
    {15, 64, QColor(160, 120, 215)},
    {13, 76, QColor(193, 192, 239)},
    {19, 60, QColor(102, 38, 187)},
    {12, 68, QColor(150, 148, 230)},
    {17, 72, QColor(86, 84, 180)},
    {14, 60, QColor(224, 223, 247)},
}};

void PaintBackground(QPainter& p, const QRect& area) {
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0.0, QColor(250, 250, 255));
    sky.setColorAt(1.0, QColor(224, 223, 247));
    p.fillRect(area, sky);
}

void PaintTitle(QPainter& p, const QRect& area) {
    QFont font = AppFont::Font(34, true);
    p.setFont(font);
    const QString name = QStringLiteral("Tomelog");
    const int iconSize = 40;
    const int gap = 10;
    const int textWidth = p.fontMetrics().horizontalAdvance(name);
    // Icon, gap and name are centred together as one block: with a text width of 140 and a centre
    // x of 153, left = 153 - (40 + 10 + 140) / 2 = 58.
    const int left = area.center().x() - (iconSize + gap + textWidth) / 2;
    const int top = 14;
    Icons::Get(QStringLiteral("app")).paint(&p, QRect(left, top, iconSize, iconSize));
    p.setPen(QColor(102, 38, 187));
    p.drawText(QRect(left + iconSize + gap, top, textWidth, iconSize), Qt::AlignLeft | Qt::AlignVCenter, name);
}

// The outline is the fill colour darkened by a factor of 1.25, so that neighbouring spines of the
// same colour stay apart.
void PaintSpine(QPainter& p, const QRect& book, const QColor& color) {
    p.setPen(color.darker(125));
    p.setBrush(color);
    p.drawRoundedRect(book, 2, 2);
    // Two bands across the spine, where a title would be printed.
    p.setPen(QPen(color.lighter(130), 2));
    p.drawLine(book.left() + 3, book.top() + 10, book.right() - 3, book.top() + 10);
    p.drawLine(book.left() + 3, book.bottom() - 10, book.right() - 3, book.bottom() - 10);
}

// Each spine takes its width plus a 2-pixel gap, the last one included: 203 + 13 × 2 = 229, which
// equals x - start after the loop in PaintShelf.
int ShelfWidth() {
    int width = 0;
    for (const TSpine& spine : Spines)
        width += spine.Width + 2;
    return width;
}

// The leaning book: its height, width and angle, and how far right of the upright ones its foot stands so
// that its top rests on the last of them.
constexpr int LeanHeight = 66;
constexpr int LeanWidth = 15;
constexpr qreal LeanAngle = -18;
constexpr int LeanExtent = 33;

void PaintShelf(QPainter& p, const QRect& area) {
    const int shelfTop = area.bottom() - 18;
    // Uprights and the leaning book's reach are centred together: for 308×170, shelfTop = 169 - 18
    // = 151 and start = 153 - (229 + 33) / 2 = 22.
    const int start = area.center().x() - (ShelfWidth() + LeanExtent) / 2;
    int x = start;
    for (const TSpine& spine : Spines) {
        PaintSpine(p, QRect(x, shelfTop - spine.Height, spine.Width, spine.Height), spine.Color);
        x += spine.Width + 2;
    }
    // The last book leans against the others.
    p.save();
    // The pivot is the leaning book's bottom-right corner on the shelf. The book is drawn up and
    // left of it, then turned 18 degrees anticlockwise about it, so its top tips towards the
    // upright books.
    p.translate(x + LeanExtent - 2, shelfTop);
    p.rotate(LeanAngle);
    PaintSpine(p, QRect(-LeanWidth, -LeanHeight, LeanWidth, LeanHeight), QColor(120, 118, 220));
    // Undoes the translation and rotation, so the shelf board is drawn in picture coordinates.
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(86, 84, 180));
    // The board runs from 8 left of the first book to 6 past the lean's reach: with start 22 and x
    // 251, its width is 251 + 33 - 22 + 14 = 276.
    p.drawRoundedRect(QRect(start - 8, shelfTop, x + LeanExtent - start + 14, 6), 2, 2);
}

} // namespace

namespace AboutPicture {

QPixmap Draw(const QSize& size, qreal devicePixelRatio) {
    // The backing store is size times ratio in device pixels, 616×340 at ratio 2. Setting the
    // ratio on the pixmap keeps the painting in 308×170 logical units.
    QPixmap picture(size * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect area(QPoint(0, 0), size);
    PaintBackground(p, area);
    PaintTitle(p, area);
    PaintShelf(p, area);
    return picture;
}

} // namespace AboutPicture
