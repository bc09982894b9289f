#pragma once

#include <QDialog>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;
class TDataSet;
class TReadingGoalPanel;
class TReadingPanel;
class TReadingSummary;

// The statistics window: how many books, authors, journal entries and plans the database holds, and below them
// what the journal says about reading: figures beside a chart of the books finished per year or month. All are
// read afresh every time it is shown. Shown modally with exec().
class TStatFm : public QDialog {
    Q_OBJECT
public:
    explicit TStatFm(QWidget* parent = nullptr);

    // The query's text, as the counts are read.
    static QString StatSQL();

    TDataSet* StatQr;
    QLabel* BookCnt;
    QLabel* AuthorCnt;
    QLabel* ReadCnt;
    QLabel* WishCnt;
    QToolButton* CloseBtn;
    TReadingGoalPanel* GoalPl;
    TReadingSummary* ReadingSummary;
    // Made before the window first shows.
    TReadingPanel* ReadingPanel = nullptr;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    QLabel* AddCountRow(QGridLayout* grid, const QString& caption, const char* name);
    void MakeReadingPanel();
    void FormShow();
    void ShowCounts();
    void ShowReading();

    QHBoxLayout* FBody = nullptr;
};
