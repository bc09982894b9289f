#pragma once

#include "storage/ReadingFigures.h"

#include <QWidget>

class QComboBox;
class TReadingChart;

// The reading chart with the box that picks a year: "Все годы" shows the years, a year its months. A click on a
// year's bar picks it in the box as well.
class TReadingPanel : public QWidget {
    Q_OBJECT
public:
    explicit TReadingPanel(QWidget* parent = nullptr);

    // Back to every year, with the years of these figures in the box.
    void ShowFigures(const TReadingFigures& figures);
    void Clear();

    QComboBox* YearCmb;
    TReadingChart* Chart;

private:
    void YearCmbActivated(int index);
    void ChartYearPicked(int year);
};
