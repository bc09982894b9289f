#pragma once

#include "storage/ReadingFigures.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;

// The reading figures beside the chart: finished this year and last year, what is being read now and since
// when (dates in the style of the settings), the entries without dates, the median days a book takes and the
// authors read most.
class TReadingSummary : public QWidget {
    Q_OBJECT
public:
    explicit TReadingSummary(QWidget* parent = nullptr);

    void ShowFigures(const TReadingFigures& figures, int thisYear);
    void Clear();

    QLabel* ThisYearLb;
    QLabel* ThisYearCnt;
    QLabel* LastYearLb;
    QLabel* LastYearCnt;
    QLabel* ReadingCnt;
    // The entries in progress begun last, title and author and beside them the start, one a line; hidden when
    // unused.
    QList<QLabel*> ReadingLines;
    QList<QLabel*> ReadingStarts;
    QLabel* UndatedCnt;
    QLabel* PaceCnt;
    QLabel* AuthorsLb;
    // Name and count of the authors read most, a pair a line; hidden when unused.
    QList<QLabel*> AuthorNames;
    QList<QLabel*> AuthorCnts;

private:
    QLabel* AddRow(const QString& caption, const char* name, QLabel** captionLabel = nullptr);
    void AddReadingLine();
    void ShowReading(const TReadingFigures& figures);
    void ShowAuthors(const TReadingFigures& figures);
    // The widest value shown in the right column.
    int ValueWidth() const;
    // The text, cut to the room the right column leaves it.
    void SetElided(QLabel* label, const QString& text, int indent);

    QGridLayout* FGrid;
    // Everything in the right column.
    QList<QLabel*> FValueLabels;
};
