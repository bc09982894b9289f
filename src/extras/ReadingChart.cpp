#include "extras/ReadingChart.h"

#include "shell/AppFont.h"
#include "shell/DialogService.h"
#include "shell/ErrorHandler.h"
#include "shell/SafeFile.h"
#include "shell/Settings.h"
#include "storage/TomeError.h"

#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <QValueAxis>
#include <cmath>

namespace {

constexpr int LabelPx = 12;
constexpr int TitlePx = 15;
// Room left between two labels on the axis.
constexpr int LabelGapPx = 8;
// The axis gives each label an equal share of its width less this much on either side, and cuts a longer label
// to dots: the labels must fit their shares as well as the room between their bars.
constexpr int AxisLabelPaddingPx = 5;

// The steps labels are thinned by when they do not all fit: years by 1, 2, 5, 10, 20, 50... so that labels fall
// on round years; months by 1, 2, 3, 6 or 12, so that they fall on quarters and halves.
QList<int> LabelSteps(bool years) {
    if (!years)
        return {1, 2, 3, 6, 12};
    QList<int> steps;
    for (int power = 1; power <= 1000; power *= 10)
        steps << power << 2 * power << 5 * power;
    return steps;
}

// A step of 1, 2 or 5 times a power of ten that reaches max in about five ticks; whole numbers only.
int CountStep(int max) {
    const double raw = max / 5.0;
    if (raw <= 1)
        return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (int factor : {1, 2, 5, 10}) {
        if (factor * magnitude >= raw)
            return int(factor * magnitude);
    }
    return int(10 * magnitude);
}

QString MonthName(int month) {
    return QLocale().standaloneMonthName(month, QLocale::ShortFormat);
}

QString LongMonthName(int month) {
    QString name = QLocale().standaloneMonthName(month, QLocale::LongFormat);
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return name;
}

} // namespace

TReadingChart::TReadingChart(QWidget* parent) : QChartView(parent) {
    setObjectName(QStringLiteral("ReadingChart"));
    setRenderHint(QPainter::Antialiasing);
    BuildChart();
    ChartMenu = new QMenu(this);
    ChartMenu->setObjectName(QStringLiteral("ChartMenu"));
    AllYearsItm = ChartMenu->addAction(QStringLiteral("Все годы"));
    AllYearsItm->setObjectName(QStringLiteral("AllYearsItm"));
    SaveImageItm = ChartMenu->addAction(QStringLiteral("Сохранить как PNG..."));
    SaveImageItm->setObjectName(QStringLiteral("SaveImageItm"));
    ErrorHandler::Connect(AllYearsItm, &QAction::triggered, this, [this] {
        ShowYear(AllYears);
        emit YearPicked(AllYears);
    });
    ErrorHandler::Connect(SaveImageItm, &QAction::triggered, this, &TReadingChart::SaveImage);
    Draw();
}

void TReadingChart::BuildChart() {
    QChart* plot = chart();
    plot->layout()->setContentsMargins(0, 0, 0, 0);
    plot->legend()->hide();
    plot->setAnimationOptions(QChart::NoAnimation);
    plot->setBackgroundRoundness(0);
    plot->setMargins(QMargins(6, 6, 6, 6));
    plot->setTitleFont(AppFont::Font(TitlePx, true));
    plot->setLocalizeNumbers(true);

    FBars = new QBarSet(QString(), this);
    FBars->setLabelFont(AppFont::Font(LabelPx - 1));
    FSeries = new QBarSeries(this);
    FSeries->append(FBars);
    FSeries->setBarWidth(0.7);
    FSeries->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    plot->addSeries(FSeries);

    // A category axis, not a bar category axis: the latter cannot leave a bar unlabelled and elides every
    // label to dots once they crowd.
    FAxisX = new QCategoryAxis(this);
    FAxisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    FAxisX->setGridLineVisible(false);
    FAxisX->setLabelsFont(AppFont::Font(LabelPx));
    FAxisY = new QValueAxis(this);
    FAxisY->setTickType(QValueAxis::TicksDynamic);
    FAxisY->setTickAnchor(0);
    FAxisY->setLabelFormat(QStringLiteral("%.0f"));
    FAxisY->setLabelsFont(AppFont::Font(LabelPx));
    plot->addAxis(FAxisX, Qt::AlignBottom);
    plot->addAxis(FAxisY, Qt::AlignLeft);
    FSeries->attachAxis(FAxisX);
    FSeries->attachAxis(FAxisY);
    ApplyColours();

    ErrorHandler::Connect(FBars, &QBarSet::clicked, this, &TReadingChart::BarClicked);
    ErrorHandler::Connect(FBars, &QBarSet::hovered, this, &TReadingChart::BarHovered);
    ErrorHandler::Connect(plot, &QChart::plotAreaChanged, this, [this] { Relabel(); });
}

// The grids' colours of the settings: bars in the selection colour, the grids' background and text, and the
// highlight colour for the lines across.
void TReadingChart::ApplyColours() {
    const TSettings& colours = Settings();
    // The view around the chart too, so that a saved image has no frame in the window's colour.
    setBackgroundBrush(colours.MainColor);
    chart()->setBackgroundBrush(colours.MainColor);
    chart()->setTitleBrush(colours.MainFontColor);
    FBars->setColor(colours.SelColor);
    FBars->setBorderColor(colours.SelColor);
    FBars->setLabelColor(colours.MainFontColor);
    FAxisX->setLabelsBrush(colours.MainFontColor);
    FAxisY->setLabelsBrush(colours.MainFontColor);
    FAxisY->setGridLineColor(colours.HlColor);
}

void TReadingChart::ShowFigures(const TReadingFigures& figures) {
    // The settings window may have changed them since the last showing.
    ApplyColours();
    FFigures = figures;
    FYear = AllYears;
    Draw();
}

void TReadingChart::ShowYear(int year) {
    FYear = year;
    Draw();
}

void TReadingChart::Clear() {
    ShowFigures(TReadingFigures());
}

void TReadingChart::Draw() {
    FValues.clear();
    FNames.clear();
    if (FYear == AllYears) {
        for (const auto& [year, entries] : FFigures.Years()) {
            FNames << QString::number(year);
            FValues << entries;
        }
        chart()->setTitle(FValues.isEmpty() ? QStringLiteral("Нет записей с датой окончания")
                                            : QStringLiteral("Прочитано по годам"));
    } else {
        const TReadingFigures::MonthCounts months = FFigures.MonthsOf(FYear);
        for (int month = 1; month <= 12; ++month) {
            FNames << MonthName(month);
            FValues << months[month - 1];
        }
        chart()->setTitle(QStringLiteral("Прочитано в %1 году").arg(FYear));
    }
    QList<qreal> heights;
    for (int value : FValues)
        heights << value;
    // In one piece: the chart makes its bar items anew on every change of the set.
    FBars->remove(0, FBars->count());
    FBars->append(heights);
    SetValueRange();
    Relabel();
}

void TReadingChart::SetValueRange() {
    const int max = FValues.isEmpty() ? 0 : *std::max_element(FValues.begin(), FValues.end());
    const int step = CountStep(max);
    // Room above the highest bar for the count written over it.
    const int top = std::max(step, int(std::ceil((max + 0.5 * step) / step)) * step);
    FAxisY->setTickInterval(step);
    FAxisY->setRange(0, top);
}

void TReadingChart::Relabel() {
    const qreal plotWidth = chart()->plotArea().width();
    const qreal barWidth = FValues.isEmpty() || plotWidth <= 0 ? 0 : plotWidth / FValues.size();
    SetAxisLabels(barWidth > 0 ? LabelStep(plotWidth) : 1);
    ShowCountsIfRoom(barWidth);
}

bool TReadingChart::Labelled(int index, int step) const {
    const int number = FYear == AllYears ? FNames[index].toInt() : index;
    return number % step == 0;
}

int TReadingChart::LabelStep(qreal plotWidth) const {
    const QFontMetrics metrics(FAxisX->labelsFont());
    int labelWidth = 0;
    for (const QString& name : FNames)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(name));
    const qreal barWidth = plotWidth / FValues.size();
    const QList<int> steps = LabelSteps(FYear == AllYears);
    for (int step : steps) {
        int labels = 0;
        for (int index = 0; index < FNames.size(); ++index)
            labels += Labelled(index, step) ? 1 : 0;
        const qreal share = plotWidth / (labels + 1) - 2 * AxisLabelPaddingPx;
        if (barWidth * step >= labelWidth + LabelGapPx && share >= labelWidth)
            return step;
    }
    return steps.last();
}

void TReadingChart::SetAxisLabels(int step) {
    QStringList wanted;
    QList<int> places;
    for (int index = 0; index < FNames.size(); ++index) {
        if (Labelled(index, step)) {
            wanted << FNames[index];
            places << index;
        }
    }
    const qreal end = std::max<qsizetype>(FNames.size(), 1) - 0.5;
    if (wanted == FAxisX->categoriesLabels() && FAxisX->max() == end)
        return;
    for (const QString& label : FAxisX->categoriesLabels())
        FAxisX->remove(label);
    FAxisX->setStartValue(-0.5);
    for (int i = 0; i < wanted.size(); ++i)
        FAxisX->append(wanted[i], places[i]);
    FAxisX->setRange(-0.5, end);
}

void TReadingChart::ShowCountsIfRoom(qreal barWidth) {
    const QFontMetrics metrics(FBars->labelFont());
    int countWidth = 0;
    for (int value : FValues)
        countWidth = std::max(countWidth, metrics.horizontalAdvance(QLocale().toString(value)));
    const bool fits = barWidth >= countWidth + 4;
    if (FSeries->isLabelsVisible() != fits)
        FSeries->setLabelsVisible(fits);
}

QStringList TReadingChart::AxisLabels() const {
    return FAxisX->categoriesLabels();
}

bool TReadingChart::CountsOnBars() const {
    return FSeries->isLabelsVisible();
}

QString TReadingChart::Title() const {
    return chart()->title();
}

QString TReadingChart::BarText(int index) const {
    const QString count = QLocale().toString(FValues.value(index));
    if (FYear == AllYears)
        return FNames.value(index) + QStringLiteral(" — ") + count;
    return LongMonthName(index + 1) + QLatin1Char(' ') + QString::number(FYear) + QStringLiteral(" — ") + count;
}

void TReadingChart::BarClicked(int index) {
    if (FYear != AllYears || index < 0 || index >= FNames.size())
        return;
    const int year = FNames[index].toInt();
    // Redrawn once the click is over: the bars are made anew, the one clicked included, and it is still
    // handling the press.
    QTimer::singleShot(0, this, [this, year] {
        ErrorHandler::Guard([&] {
            ShowYear(year);
            emit YearPicked(year);
        });
    });
}

void TReadingChart::BarHovered(bool status, int index) {
    if (status)
        QToolTip::showText(QCursor::pos(), BarText(index), this);
    else
        QToolTip::hideText();
}

void TReadingChart::contextMenuEvent(QContextMenuEvent* event) {
    AllYearsItm->setEnabled(FYear != AllYears);
    ChartMenu->popup(event->globalPos());
}

QImage TReadingChart::Image() {
    return grab().toImage();
}

void TReadingChart::SaveImage() {
    const TDialogService::TSaveAnswer answer = TDialogService::Instance().SaveFile(
        QStringLiteral("Сохранить диаграмму"), QString(), QStringLiteral("Изображение PNG|*.png"));
    if (answer.Path.isEmpty())
        return;
    QString path = answer.Path;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!Image().save(&buffer, "PNG"))
        throw EFileError(QStringLiteral("Не удалось записать изображение в файл «%1»").arg(path));
    TSafeFile::Write(path, bytes);
}
