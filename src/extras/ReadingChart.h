#pragma once

#include "storage/ReadingFigures.h"

#include <QChartView>
#include <QStringList>

class QAction;
class QBarSeries;
class QBarSet;
class QCategoryAxis;
class QMenu;
class QValueAxis;

// Bars of the journal entries finished per year, or per month of one year. Years without an entry between the
// first and the last stay as empty places. Axis labels are thinned to round years (or months) when the bars are
// too narrow for all of them, and the counts are written on the bars only where they fit. Clicking a year's bar
// shows its months. The context menu goes back to the years and saves the chart as a PNG image.
class TReadingChart : public QChartView {
    Q_OBJECT
public:
    static constexpr int AllYears = 0;

    explicit TReadingChart(QWidget* parent = nullptr);

    // Draws every year of the figures, in the colours the settings have now.
    void ShowFigures(const TReadingFigures& figures);
    // A year's months, or every year with AllYears.
    void ShowYear(int year);
    void Clear();
    int Year() const { return FYear; }

    // What is drawn: the value of each bar, each bar's name (a year, a month), and the names written on the axis.
    QList<int> Values() const { return FValues; }
    QStringList Names() const { return FNames; }
    QStringList AxisLabels() const;
    bool CountsOnBars() const;
    QString Title() const;

    QImage Image();
    // Asks for a file through the dialog service and writes the chart into it as PNG; nothing when cancelled.
    void SaveImage();

    QMenu* ChartMenu;
    QAction* AllYearsItm;
    QAction* SaveImageItm;

signals:
    void YearPicked(int year);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildChart();
    void ApplyColours();
    void Draw();
    void SetValueRange();
    // Labels as many bars as the plot's width allows; run again whenever that width changes.
    void Relabel();
    bool Labelled(int index, int step) const;
    int LabelStep(qreal plotWidth) const;
    void SetAxisLabels(int step);
    // Writes the counts over the bars when the widest fits a bar.
    void ShowCountsIfRoom(qreal barWidth);
    QString BarText(int index) const;
    void BarClicked(int index);
    void BarHovered(bool status, int index);

    TReadingFigures FFigures;
    int FYear = AllYears;
    QList<int> FValues;
    QStringList FNames;
    QBarSeries* FSeries;
    QBarSet* FBars;
    QCategoryAxis* FAxisX;
    QValueAxis* FAxisY;
};
