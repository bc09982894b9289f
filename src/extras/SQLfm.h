#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDBGrid;
class TDataSet;

// The hidden SQL console: runs any text on the open database and shows a query's result. It keeps its text
// and its last result while hidden. Shown not modally with show().
class TSQLfm : public QWidget {
    Q_OBJECT
public:
    explicit TSQLfm(QWidget* parent = nullptr);

    QWidget* QueryPl;
    QLabel* QueryLbl;
    QPlainTextEdit* SQLmm;
    QPushButton* CommitBtn;
    QPushButton* DisplayBtn;
    TDBGrid* DBGrid1;
    TDataSet* Query;

private:
    QWidget* BuildPanel();
    void CommitBtnClick();
    void DisplayBtnClick();
};
