/*
 * Shows laid-out report pages stacked in a scroll area, each sheet scaled by the zoom with Gap
 * around it. The vertical scroll value is in view pixels, and page n's top sits at n times
 * PageStep. The current page, the page keys and the scroll range all follow from this. Until
 * SetPages gives pages, nothing is painted and the page count is zero. Painting draws only the
 * sheets the view crosses.
 */
#include "output/ReportPageView.h"

#include "formats/report/ReportPages.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

TReportPageView::TReportPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TReportPageView::SetPages(const TReportPages* pages, const QSizeF& paper, const QPointF& printable) {
    FPages = pages;
    FPaper = paper;
    FPrintable = printable;
    // Clearing FLastPage makes the next scroll report its page again, even if it is the same
    // number as before.
    FPainted = 0;
    FLastPage = -1;
    UpdateScrollBars();
    viewport()->update();
    emit CurrentPageChanged(CurrentPage());
}

int TReportPageView::PageCount() const {
    return FPages ? FPages->PageCount() : 0;
}

void TReportPageView::SetZoom(qreal zoom) {
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    // Equal zooms return early, so no relayout or repaint runs.
    if (qFuzzyCompare(zoom, FZoom))
        return;
    // The page at the top stays in view across a zoom.
    const int page = CurrentPage();
    FZoom = zoom;
    UpdateScrollBars();
    ShowPage(page);
    viewport()->update();
}

qreal TReportPageView::FitWidthZoom() const {
    // The view's width less a gap on each side, over the paper width. A view 820 wide with a Gap
    // of 10 and paper 800 wide gives 1.0.
    return FPaper.isEmpty() ? 1.0 : (viewport()->width() - 2.0 * Gap) / FPaper.width();
}

qreal TReportPageView::FitPageZoom() const {
    if (FPaper.isEmpty())
        return 1.0;
    // The smaller of the two fits, so the whole sheet shows both across and down.
    return std::min(FitWidthZoom(), (viewport()->height() - 2.0 * Gap) / FPaper.height());
}

int TReportPageView::CurrentPage() const {
    if (PageCount() == 0)
        return 0;
    // The page whose sheet is at the top of the view.
    const qreal at = verticalScrollBar()->value() + Gap + 1;
    return std::clamp(int(at / PageStep()), 0, PageCount() - 1);
}

void TReportPageView::ShowPage(int page) {
    // The page is clamped first, so PageDown on the last page stays there, and an empty view
    // scrolls to 0.
    verticalScrollBar()->setValue(int(std::lround(std::clamp(page, 0, std::max(0, PageCount() - 1)) * PageStep())));
}

qreal TReportPageView::PageLeft() const {
    const qreal width = FPaper.width() * FZoom;
    // Centred while the page is narrower than the view, scrolled otherwise.
    if (width + 2 * Gap <= viewport()->width())
        return (viewport()->width() - width) / 2;
    return Gap - horizontalScrollBar()->value();
}

void TReportPageView::UpdateScrollBars() {
    const qreal height = PageCount() * PageStep() + Gap;
    const qreal width = FPaper.width() * FZoom + 2 * Gap;
    // Every page, the last included, can be brought to the top of the view.
    const int lastTop = int(std::lround(std::max(0, PageCount() - 1) * PageStep()));
    verticalScrollBar()->setRange(0, std::max(lastTop, int(std::ceil(height)) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    // A scroll-arrow step is a twentieth of a page, and never less than one pixel.
    verticalScrollBar()->setSingleStep(std::max(1, int(PageStep() / 20)));
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(width)) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
}

void TReportPageView::paintEvent(QPaintEvent*) {
    if (!FPages)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal step = PageStep();
    const int scroll = verticalScrollBar()->value();
    // Integer division truncates, giving the first and last sheets that touch the view.
    const int first = std::max(0, int(scroll / step));
    const int last = std::min(PageCount() - 1, int((scroll + viewport()->height()) / step));
    const qreal left = PageLeft();
    for (int page = first; page <= last; ++page)
        PaintPage(painter, page, Gap + page * step - scroll, left);
}

void TReportPageView::PaintPage(QPainter& painter, int page, qreal top, qreal left) {
    const QRectF sheet(left, top, FPaper.width() * FZoom, FPaper.height() * FZoom);
    // A translucent shadow 3 px right and below the sheet.
    painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(sheet, Qt::white);
    painter.save();
    painter.setClipRect(sheet);
    // The order matters: the sheet corner is moved to first, then the scale is applied, so that
    // the printable offset and the page's own painting are in unzoomed paper units.
    painter.translate(sheet.topLeft());
    painter.scale(FZoom, FZoom);
    painter.translate(FPrintable);
    FPages->PaintPage(painter, page);
    painter.restore();
    ++FPainted;
}

void TReportPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The scroll range and page steps depend on the view's size.
    UpdateScrollBars();
}

void TReportPageView::scrollContentsBy(int, int) {
    viewport()->update();
    // The signal is emitted only when the top page actually changes, not on every scroll pixel.
    const int page = CurrentPage();
    if (page != FLastPage) {
        FLastPage = page;
        emit CurrentPageChanged(page);
    }
}

void TReportPageView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // The page keys move by whole pages from the current top page; other keys scroll as usual.
    case Qt::Key_PageDown:
        ShowPage(CurrentPage() + 1);
        return;
    case Qt::Key_PageUp:
        ShowPage(CurrentPage() - 1);
        return;
    case Qt::Key_Home:
        ShowPage(0);
        return;
    case Qt::Key_End:
        ShowPage(PageCount() - 1);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}
