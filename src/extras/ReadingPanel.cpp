/*
 * Puts a year box above the reading chart and keeps the two on the same year. ShowFigures refills
 * the box with an all-years item plus each year that has entries, then passes the figures to the
 * chart, which goes back to showing all years. Choosing an item in the box draws the chart for
 * that item's data. A year picked on the chart selects its item in the box when the box has one.
 */
#include "extras/ReadingPanel.h"

#include "extras/ReadingChart.h"
#include "shell/ErrorHandler.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TReadingPanel::TReadingPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReadingPanel"));
    YearCmb = new QComboBox(this);
    YearCmb->setObjectName(QStringLiteral("YearCmb"));
    YearCmb->setToolTip(QStringLiteral("Год, месяцы которого показать"));
    Chart = new TReadingChart(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* boxRow = new QHBoxLayout();
    boxRow->addStretch(1);
    boxRow->addWidget(YearCmb);
    column->addLayout(boxRow);
    column->addWidget(Chart, 1);
    ErrorHandler::Connect(YearCmb, &QComboBox::activated, this, &TReadingPanel::YearCmbActivated);
    ErrorHandler::Connect(Chart, &TReadingChart::YearPicked, this, &TReadingPanel::ChartYearPicked);
    Clear();
}

void TReadingPanel::ShowFigures(const TReadingFigures& figures) {
    YearCmb->clear();
    // The item's data is AllYears (0), so choosing it draws every year again.
    YearCmb->addItem(QStringLiteral("Все годы"), TReadingChart::AllYears);
    for (int year : figures.YearsWithEntries())
        YearCmb->addItem(QString::number(year), year);
    Chart->ShowFigures(figures);
}

void TReadingPanel::Clear() {
    ShowFigures(TReadingFigures());
}

void TReadingPanel::YearCmbActivated(int index) {
    Chart->ShowYear(YearCmb->itemData(index).toInt());
}

void TReadingPanel::ChartYearPicked(int year) {
    const int index = YearCmb->findData(year);
    // A change made in code does not emit activated, so this does not loop back into ShowYear.
    if (index >= 0)
        YearCmb->setCurrentIndex(index);
}
