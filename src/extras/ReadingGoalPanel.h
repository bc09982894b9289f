#pragma once

#include <QDate>
#include <QWidget>

class QLabel;
class QProgressBar;
class QSpinBox;

// The reader's goal for the current year, set here and kept in config.ini, against the books finished in that
// year: "31 из 50", a bar, and how far ahead of or behind the calendar the reader is today. Without a goal only the
// field that sets one shows.
class TReadingGoalPanel : public QWidget {
    Q_OBJECT
public:
    explicit TReadingGoalPanel(QWidget* parent = nullptr);

    // The goal of the year is read from config.ini each time, so a goal set in another window or copy shows.
    void ShowGoal(int finished, QDate today);

    // 0 when the year has no goal.
    static int StoredGoal(int year);
    // Throws EFileError when config.ini cannot be written; the file stays as it was.
    static void StoreGoal(int year, int goal);

    QSpinBox* GoalEd;
    QLabel* GoalCnt;
    QProgressBar* GoalBar;
    QLabel* GoalPaceLbl;

private:
    void GoalEdChange(int goal);
    void ShowStanding();

    int FFinished = 0;
    QDate FToday;
};
