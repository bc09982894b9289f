#pragma once

#include "output/GridColumn.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>

class TDataSet;

// Shows a data set's kept rows through the grid's columns; resets whenever the data set's rows change.
class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(QObject* parent = nullptr);

    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const { return FDataSet; }

    void SetColumns(const QList<TGridColumn>& columns);
    const QList<TGridColumn>& Columns() const { return FColumns; }
    TGridColumn& Column(int index) { return FColumns[index]; }
    void SetTitleImage(int column, int image);
    void SetArrowIcons(const QIcon& ascending, const QIcon& descending);

    // The display text of a cell, as painted and exported.
    QString DisplayText(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void ResolveFields();

    TDataSet* FDataSet = nullptr;
    QList<TGridColumn> FColumns;
    QList<int> FFieldIndex;
    QIcon FArrows[2];
};
