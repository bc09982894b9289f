#pragma once

#include "output/GridColumn.h"

#include <QDialog>

class QToolButton;
class QPushButton;
class QVBoxLayout;
class TDBGrid;
class TDataSet;

// What both import tabs show before anything reaches the library: the staged rows in a grid, a button and Del to
// drop the selected ones, Enter or "Применить" to import the rest; any other close imports nothing. The rows are
// read when the window first becomes active; the kind of import says what is counted and how rows are dropped.
class TStagedPreviewFm : public QDialog {
    Q_OBJECT
public:
    ~TStagedPreviewFm() override;

    TDBGrid* ListGd;
    TDataSet* ListQr;
    QToolButton* DelBtn;
    QPushButton* ApplyBtn;

protected:
    // keyField: the column of ListQr that names a staged row for DropRows.
    TStagedPreviewFm(const QString& name, QSize size, const QString& sql, const QList<TGridColumn>& columns,
                     const QString& keyField, QWidget* parent);

    bool event(QEvent* event) override;
    // Puts a panel above the grid.
    void AddTop(QWidget* panel);
    virtual void ShowCounts() = 0;
    virtual void DropRows(const QList<int>& keys) = 0;

private:
    QWidget* BuildBottomPanel();
    void DelBtnClick();

    QVBoxLayout* FColumn;
    QString FKeyField;
};
