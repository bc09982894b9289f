/*
 * Lets the reader set a book goal for the current year in a spin box and shows the books finished
 * against it. ShowGoal records the finished count and the date, then loads that year's stored goal
 * into the box without sending a signal. ShowStanding then shows or hides the count, the bar and
 * the pace line, taking their texts from TReadingGoal. A change typed into the box redraws the
 * standing and writes the goal to config.ini, keyed by the year.
 */
#include "extras/ReadingGoalPanel.h"

#include "shell/DataFolder.h"
#include "shell/ErrorHandler.h"
#include "shell/IniFile.h"
#include "storage/ReadingGoal.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// A section of config.ini in which each key is a year number and each value is that year's goal.
const QString GoalSection = QStringLiteral("ReadingGoal");
constexpr int MaxGoal = 9999;

} // namespace

TReadingGoalPanel::TReadingGoalPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GoalPl"));
    GoalEd = new QSpinBox(this);
    GoalEd->setObjectName(QStringLiteral("GoalEd"));
    // 0 is the box's minimum, so the special value text set in ShowGoal stands in for it and reads
    // "нет".
    GoalEd->setRange(0, MaxGoal);
    GoalEd->setToolTip(QStringLiteral("Сколько книг прочитать за год; 0 — без цели"));
    // A typed number counts once it is whole, not at each digit.
    GoalEd->setKeyboardTracking(false);
    GoalCnt = new QLabel(this);
    GoalCnt->setObjectName(QStringLiteral("GoalCnt"));
    GoalBar = new QProgressBar(this);
    GoalBar->setObjectName(QStringLiteral("GoalBar"));
    GoalBar->setTextVisible(false);
    GoalBar->setMaximumHeight(12);
    GoalPaceLbl = new QLabel(this);
    GoalPaceLbl->setObjectName(QStringLiteral("GoalPaceLbl"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    grid->addWidget(GoalEd, 0, 0, 1, 2);
    grid->addWidget(GoalCnt, 0, 2);
    grid->addWidget(GoalBar, 1, 0, 1, 3);
    grid->addWidget(GoalPaceLbl, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    ErrorHandler::Connect(GoalEd, &QSpinBox::valueChanged, this, &TReadingGoalPanel::GoalEdChange);
    // Starts with nothing finished and today's date, so the box has its caption before any figures
    // arrive.
    ShowGoal(0, QDate::currentDate());
}

int TReadingGoalPanel::StoredGoal(int year) {
    const TIniFile ini(DataFolder::ConfigPath());
    // A missing key gives 0, and a value edited by hand outside 0..9999 is clamped into that
    // range.
    return qBound(0, ini.ReadInteger(GoalSection, QString::number(year), 0), MaxGoal);
}

void TReadingGoalPanel::StoreGoal(int year, int goal) {
    TIniFile ini(DataFolder::ConfigPath());
    ini.WriteInteger(GoalSection, QString::number(year), goal);
    ini.Save();
}

void TReadingGoalPanel::ShowGoal(int finished, QDate today) {
    FFinished = finished;
    FToday = today;
    // The year is part of the field's own text: "Цель на 2026 год: 50".
    const QString caption = QStringLiteral("Цель на %1 год: ").arg(today.year());
    GoalEd->setPrefix(caption);
    GoalEd->setSpecialValueText(caption + QStringLiteral("нет"));
    {
        // Blocked so that loading the stored goal does not run GoalEdChange and write the same
        // value straight back to the file.
        const QSignalBlocker quiet(GoalEd);
        GoalEd->setValue(StoredGoal(today.year()));
    }
    ShowStanding();
}

void TReadingGoalPanel::GoalEdChange(int goal) {
    // Shown whether or not the file takes it; a refused write is reported and the old file stays whole.
    ShowStanding();
    StoreGoal(FToday.year(), goal);
}

void TReadingGoalPanel::ShowStanding() {
    const int goal = GoalEd->value();
    const QList<QWidget*> parts{GoalCnt, GoalBar, GoalPaceLbl};
    for (QWidget* part : parts)
        part->setVisible(goal > 0);
    if (goal == 0)
        return;
    const TReadingGoal standing(goal, FFinished, FToday);
    GoalCnt->setText(standing.CountText());
    GoalBar->setRange(0, goal);
    // The bar stops at full: 60 books finished against a goal of 50 shows 50 of 50.
    GoalBar->setValue(qMin(FFinished, goal));
    GoalPaceLbl->setText(standing.PaceText());
}
