/*
 * Lays a report's rows out on printed pages. The constructor measures the font on the target
 * device, scales the template's column widths to the page width and works out how many one-line
 * rows fit between the header and footer bands. PaintPage then draws a single page from that fixed
 * geometry: the header band, a bold shaded title row, that page's slice of rows and the footer
 * band. Each cell is outlined and its text elided to fit. Paging is plain arithmetic on
 * FRowsPerPage, so any page can be painted alone and in any order.
 */
#include "formats/report/ReportPages.h"

#include "formats/report/ReportLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Space between the header or footer line and the table.
constexpr qreal BandGapLines = 0.5;
const QColor TitleFill(230, 230, 230);
const QColor GridLine(150, 150, 150);
} // namespace

TReportPages::TReportPages(const TReportLayout& layout, const QRectF& pageRect, QPaintDevice* device)
    : FLayout(layout), FPage(pageRect) {
    FFont.setPointSize(layout.Template().FontSize());
    FBold = FFont;
    FBold.setBold(true);
    const QFontMetricsF metrics = device ? QFontMetricsF(FFont, device) : QFontMetricsF(FFont);
    FLineHeight = metrics.height();
    // Rows get a quarter line of air: a line height of 14.2 gives a row of ceil(17.75) = 18.
    FRowHeight = std::ceil(FLineHeight * 1.25);
    FPadding = metrics.averageCharWidth() / 2;
    qreal total = 0;
    for (int column = 0; column < layout.ColumnCount(); ++column)
        total += layout.Column(column).Width;
    qreal left = FPage.left();
    for (int column = 0; column < layout.ColumnCount(); ++column) {
        FColumnLeft.append(left);
        // Widths are positive in a template, but a grid may hand over columns shrunk to nothing.
        const qreal share = total > 0 ? layout.Column(column).Width / total : 1.0 / layout.ColumnCount();
        left += FPage.width() * share;
    }
    // FColumnLeft ends with ColumnCount + 1 edges, the last pinned to the page's right edge so
    // rounding leaves no gap; CellRect reads edges column and column + 1.
    FColumnLeft.append(FPage.right());
    // The header and footer each take one line plus half a line of gap, and the title row takes
    // one row: with a line of 14 and a row of 18 that reserves 2 * 14 * 1.5 + 18 = 60.
    const qreal bands = 2 * FLineHeight * (1 + BandGapLines) + FRowHeight;
    // At least one row per page even when the page is too short, so PageCount never divides by
    // zero.
    FRowsPerPage = std::max(1, int((FPage.height() - bands) / FRowHeight));
}

int TReportPages::PageCount() const {
    // An empty list still prints one page with its titles.
    return std::max(1, (FLayout.RowCount() + FRowsPerPage - 1) / FRowsPerPage);
}

int TReportPages::EndRow(int page) const {
    return std::min(FLayout.RowCount(), FirstRow(page) + FRowsPerPage);
}

void TReportPages::PaintPage(QPainter& painter, int page) const {
    painter.save();
    painter.setFont(FFont);
    painter.setPen(Qt::black);
    const int pages = PageCount();
    PaintParts(painter, QRectF(FPage.left(), FPage.top(), FPage.width(), FLineHeight), FLayout.Header(page + 1, pages));
    qreal top = FPage.top() + FLineHeight * (1 + BandGapLines);
    PaintTitles(painter, top);
    top += FRowHeight;
    for (int row = FirstRow(page); row < EndRow(page); ++row, top += FRowHeight)
        PaintRow(painter, row, top);
    // The footer is anchored to the page bottom, not to the last row, so it keeps its place on a
    // short last page.
    PaintParts(painter, QRectF(FPage.left(), FPage.bottom() - FLineHeight, FPage.width(), FLineHeight),
               FLayout.Footer(page + 1, pages));
    painter.restore();
}

void TReportPages::PaintParts(QPainter& painter, const QRectF& band, const std::array<QString, 3>& parts) const {
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // Empty parts are skipped; all three share the whole band and differ only in alignment.
    for (size_t part = 0; part < parts.size(); ++part)
        if (!parts[part].isEmpty())
            painter.drawText(band, int(alignments[part] | Qt::AlignVCenter), parts[part]);
}

void TReportPages::PaintTitles(QPainter& painter, qreal top) const {
    painter.save();
    painter.setFont(FBold);
    // Measured on the painter's device, so elision matches what the printer or preview really
    // draws.
    const QFontMetricsF metrics(FBold, painter.device());
    for (int column = 0; column < FLayout.ColumnCount(); ++column) {
        const QRectF cell = CellRect(column, top);
        painter.fillRect(cell, TitleFill);
        // The grid and the text share the pen, so it is switched back and forth for every cell.
        painter.setPen(GridLine);
        painter.drawRect(cell);
        painter.setPen(Qt::black);
        const QRectF text = cell.adjusted(FPadding, 0, -FPadding, 0);
        painter.drawText(text, int(Qt::AlignHCenter | Qt::AlignVCenter),
                         metrics.elidedText(FLayout.Column(column).Caption, Qt::ElideRight, text.width()));
    }
    painter.restore();
}

void TReportPages::PaintRow(QPainter& painter, int row, qreal top) const {
    const QFontMetricsF metrics(FFont, painter.device());
    for (int column = 0; column < FLayout.ColumnCount(); ++column) {
        const QRectF cell = CellRect(column, top);
        painter.setPen(GridLine);
        painter.drawRect(cell);
        painter.setPen(Qt::black);
        const QRectF text = cell.adjusted(FPadding, 0, -FPadding, 0);
        painter.drawText(text, int(FLayout.Column(column).Alignment | Qt::AlignVCenter),
                         metrics.elidedText(FLayout.Text(row, column), Qt::ElideRight, text.width()));
    }
}

QRectF TReportPages::CellRect(int column, qreal top) const {
    return QRectF(FColumnLeft.at(column), top, FColumnLeft.at(column + 1) - FColumnLeft.at(column), FRowHeight);
}
