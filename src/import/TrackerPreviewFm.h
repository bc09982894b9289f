#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;
class TDBGrid;
class TDataSet;
class TTrackerStaging;

// The rows of a reading service's export before they reach the library: each line with its book and what it adds
// (readings, plans), and above them how many books, journal entries and plans are new. Rows deleted here are not
// imported. OK imports the rest; any other close imports nothing.
class TTrackerPreviewFm : public QDialog {
    Q_OBJECT
public:
    TTrackerPreviewFm(TTrackerStaging& staging, QWidget* parent = nullptr);
    ~TTrackerPreviewFm() override;

    TDBGrid* ListGd;
    TDataSet* ListQr;
    QToolButton* DelBtn;
    QPushButton* ApplyBtn;
    QLabel* CountsLbl;

protected:
    bool event(QEvent* event) override;

private:
    QWidget* BuildBottomPanel();
    void BuildGrid();
    void DelBtnClick();
    void ShowCounts();

    TTrackerStaging& FStaging;
};
