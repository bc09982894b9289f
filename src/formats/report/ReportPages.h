#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <array>

class QPainter;
class QPaintDevice;
class TReportLayout;

// The report cut into pages for a print preview. Every row is one line high, so the page of a row is known by
// arithmetic and painting page N lays out only that page's rows: a page header, the column titles, the rows and
// the page footer. Column widths are the template's, scaled to the page width.
class TReportPages {
public:
    // pageRect is the printable area in the device's coordinates; the device (the printer, or the preview's
    // picture) gives the resolution fonts are measured at, the screen when none is given.
    TReportPages(const TReportLayout& layout, const QRectF& pageRect, QPaintDevice* device = nullptr);

    int RowsPerPage() const { return FRowsPerPage; }
    int PageCount() const;
    // Rows of a page (0 is the first page): [FirstRow, EndRow).
    int FirstRow(int page) const { return page * FRowsPerPage; }
    int EndRow(int page) const;
    const QFont& Font() const { return FFont; }

    void PaintPage(QPainter& painter, int page) const;

private:
    void PaintParts(QPainter& painter, const QRectF& band, const std::array<QString, 3>& parts) const;
    void PaintTitles(QPainter& painter, qreal top) const;
    void PaintRow(QPainter& painter, int row, qreal top) const;
    QRectF CellRect(int column, qreal top) const;

    const TReportLayout& FLayout;
    QRectF FPage;
    QFont FFont;
    QFont FBold;
    qreal FLineHeight;
    qreal FRowHeight;
    qreal FPadding;
    QList<qreal> FColumnLeft;
    int FRowsPerPage;
};
