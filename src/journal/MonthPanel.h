#pragma once

#include "storage/TomeDate.h"

#include <QFrame>

class QButtonGroup;
class QCalendarWidget;
class QLabel;
class QLineEdit;
class QToolButton;
class TMonthSpeedButton;

// Picks one date, either a day in a month calendar (mFull) or a month of a year (mMonth). The journal editor
// shows the date beside the panel and rewrites it on Changed(). The panel also knows whether a date is set at
// all: it starts without one, gets one from SetJulian or any pick, and loses it by Clear(), which keeps the
// held value so that the faces go on showing it.
class TMonthPanel : public QFrame {
    Q_OBJECT
public:
    enum TMode { mFull = 0, mMonth = 1 };
    Q_ENUM(TMode)

    // The face follows the configured date style until SetMode is called.
    explicit TMonthPanel(QWidget* parent = nullptr);

    TMode Mode() const { return FMode; }
    void SetMode(TMode mode);

    // A stored Julian day number; refreshes both faces and emits Changed(). A number that is no date throws
    // EConvertError and changes nothing.
    void SetJulian(double julian);
    // Forgets that a date is set (the faces keep showing the value); emits Changed() when one was set.
    void Clear();
    // Releases every month button and closes the year edit; the date stays and no signal is raised.
    void Reset();

    bool HasDate() const { return FHasDate; }
    // The held value, whether or not a date is set.
    const TTomeDate& Date() const { return FDate; }
    // The Julian day number of the held value's day.
    double Julian() const;
    // The SQL value: the Julian day text, or NULL without a date.
    QString AsSQL() const;
    // The date in the configured display style; empty without a date.
    QString AsText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QCalendarWidget* Calendar() const { return FCalendar; }
    QLineEdit* YearEdit() const { return FYearEd; }
    QLabel* YearLabel() const { return FYearLbl; }
    QToolButton* PrevYearButton() const { return FPrevYearBtn; }
    QToolButton* NextYearButton() const { return FNextYearBtn; }
    // Months 1 to 12.
    TMonthSpeedButton* MonthButton(int month) const;

signals:
    void Changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMonthFace();
    void BuildYearSelector();
    void BuildMonthButtons();
    void BuildCalendar();
    void PlaceFaces();

    void Refresh();
    void Picked();
    void MonthClicked(int month);
    void StepYear(int years);
    void CalendarChanged();
    void OpenYearEdit();
    void CloseYearEdit();
    void ApplyYear();
    bool YearEditEvent(QEvent* event);

    TTomeDate FDate;
    TMode FMode = mFull;
    bool FHasDate = false;

    QWidget* FMonthFace;
    QLineEdit* FYearEd;
    QLabel* FYearLbl;
    QToolButton* FPrevYearBtn;
    QToolButton* FNextYearBtn;
    QButtonGroup* FMonthGroup;
    QCalendarWidget* FCalendar;
};
