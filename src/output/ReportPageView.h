#pragma once

#include <QAbstractScrollArea>
#include <QPointF>
#include <QSizeF>

class TReportPages;

// The pages of a print preview one under the other, each painted only while it is in view, so a report of
// thousands of pages opens as fast as one of a single page.
class TReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TReportPageView(QWidget* parent = nullptr);

    // paper is the sheet's size and printable the offset of the pages' area on it, both in the device pixels
    // the pages were laid out in; pages must outlive the view or be replaced.
    void SetPages(const TReportPages* pages, const QSizeF& paper, const QPointF& printable);
    int PageCount() const;

    qreal Zoom() const { return FZoom; }
    void SetZoom(qreal zoom);
    qreal FitWidthZoom() const;
    qreal FitPageZoom() const;

    // The page at the top of the view, from 0.
    int CurrentPage() const;
    void ShowPage(int page);
    // How many times a page has been painted since the pages were set; a page out of view is never painted.
    int PaintedPages() const { return FPainted; }

    static constexpr int Gap = 12;
    static constexpr qreal MinZoom = 0.1;
    static constexpr qreal MaxZoom = 8.0;

signals:
    void CurrentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    qreal PageStep() const { return FPaper.height() * FZoom + Gap; }
    qreal PageLeft() const;
    void UpdateScrollBars();
    void PaintPage(QPainter& painter, int page, qreal top, qreal left);

    const TReportPages* FPages = nullptr;
    QSizeF FPaper;
    QPointF FPrintable;
    qreal FZoom = 1.0;
    int FPainted = 0;
    int FLastPage = -1;
};
