#pragma once

#include <QToolButton>

// A flat, checkable month button of the month panel; its caption is the short Russian month name.
class TMonthSpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(int month READ Month WRITE SetMonth)
public:
    explicit TMonthSpeedButton(QWidget* parent = nullptr);
    TMonthSpeedButton(int month, QWidget* parent);

    // "Янв" … "Дек"; empty outside 1 to 12.
    static QString Caption(int month);

    int Month() const { return FMonth; }
    // Also sets the caption; a month outside 1 to 12 throws ETomeError.
    void SetMonth(int month);

private:
    int FMonth = 0;
};
