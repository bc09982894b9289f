#pragma once

#include <QString>
#include <Qt>

// A column of a report: the field it shows, its caption, its width in screen pixels (pages scale the widths to
// the paper) and the alignment of its cells.
struct TReportColumn {
    QString Field;
    QString Caption;
    int Width = 64;
    Qt::Alignment Alignment = Qt::AlignLeft;
};
