#pragma once

#include <QDialog>

class QLabel;
class QToolButton;
class QPushButton;
class TDBGrid;
class TDataSet;

// The rows a spreadsheet import staged in Lists_move, shown before anything reaches the library; rows deleted here
// are not imported. OK imports the rest; any other close imports nothing.
class TImportPreviewFm : public QDialog {
    Q_OBJECT
public:
    explicit TImportPreviewFm(QWidget* parent = nullptr);
    ~TImportPreviewFm() override;

    TDBGrid* ListGd;
    TDataSet* ListQr;
    QToolButton* DelBtn;
    QPushButton* ApplyBtn;
    // How many of the rows are new books and how many the library already has.
    QLabel* CountsLb;

protected:
    bool event(QEvent* event) override;

private:
    QWidget* BuildTopPanel();
    QWidget* BuildBottomPanel();
    void BuildGrid();
    void DelBtnClick();
    void ShowCounts();
};
