/*
 * Presents a data set's rows to the grid as a flat table of designed columns. ResolveFields
 * matches column designs to the data set's field indexes by name, and runs whenever the columns or
 * the data set change. The data set's row-change signals become model resets, and rows read in
 * later steps become row insertions at the end. Display text, alignment, the cursor marker and
 * sort arrows are all worked out from these at query time.
 */
#include "output/DataSetModel.h"

#include "storage/DataSet.h"

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void TDataSetModel::SetDataSet(TDataSet* dataSet) {
    // The reset spans both the swap of data set and the new field lookup, so views never see old
    // columns matched against the new data set.
    beginResetModel();
    // Without this, signals from the previous data set would still reset this model.
    if (FDataSet)
        disconnect(FDataSet, nullptr, this, nullptr);
    FDataSet = dataSet;
    if (FDataSet) {
        connect(FDataSet, &TDataSet::BeforeRowsChange, this, [this] { beginResetModel(); });
        connect(FDataSet, &TDataSet::AfterRowsChange, this, [this] {
            // Field indexes are looked up again before the reset ends, in case the data set's
            // fields changed along with its rows.
            ResolveFields();
            endResetModel();
        });
        // Rows read in later steps join at the end; the rows already on screen stay as they are.
        connect(FDataSet, &TDataSet::BeforeRowsAppend, this,
                [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
        connect(FDataSet, &TDataSet::AfterRowsAppend, this, [this] { endInsertRows(); });
    }
    ResolveFields();
    endResetModel();
}

void TDataSetModel::SetColumns(const QList<TGridColumn>& columns) {
    beginResetModel();
    FColumns = columns;
    ResolveFields();
    endResetModel();
}

void TDataSetModel::SetTitleImage(int column, int image) {
    // An unchanged image sends no signal, so ClearSortImages repaints only the titles that had an
    // arrow.
    if (FColumns[column].TitleImage == image)
        return;
    FColumns[column].TitleImage = image;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void TDataSetModel::SetArrowIcons(const QIcon& ascending, const QIcon& descending) {
    FArrows[0] = ascending;
    FArrows[1] = descending;
}

void TDataSetModel::ResolveFields() {
    FFieldIndex.clear();
    for (const TGridColumn& column : FColumns)
        FFieldIndex << (FDataSet ? FDataSet->FieldIndex(column.FieldName) : -1);
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
    // A data set closed by a commit still holds the rows it showed; they stay until it opens again.
    if (parent.isValid() || !FDataSet)
        return 0;
    return FDataSet->RecordCount();
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FColumns.size());
}

QString TDataSetModel::DisplayText(int row, int column) const {
    // Called for every painted and exported cell: the column is looked at in place, never copied.
    if (column < 0 || column >= FColumns.size() || !FDataSet || row < 0 || row >= FDataSet->RecordCount())
        return QString();
    const TGridColumn& design = FColumns[column];
    // Row numbers are 1-based and come from the row's position, not from the data.
    if (design.RowNumber)
        return QString::number(row + 1);
    const int field = FFieldIndex.value(column, -1);
    if (field < 0)
        return QString();
    // A column's GetText formats the raw value; without one, the data set's own text for the field
    // is shown.
    if (design.GetText)
        return design.GetText(FDataSet->Value(row, field));
    return FDataSet->Text(row, field);
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Cells are always centred vertically, whatever their horizontal alignment.
        return QVariant::fromValue(FColumns[index.column()].Alignment | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The row indicator shows only where the cursor stands.
        if (role == Qt::DisplayRole)
            return FDataSet && FDataSet->RecNo() == section + 1 ? QStringLiteral("▸") : QString();
        return QVariant();
    }
    if (section < 0 || section >= FColumns.size())
        return QVariant();
    const TGridColumn& column = FColumns[section];
    switch (role) {
    case Qt::DisplayRole:
        return column.Title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.TitleAlignment | Qt::AlignVCenter);
    case Qt::DecorationRole:
        // Only images 0 and 1 have icons; -1, which ClearSortImages sets, or any other number
        // shows none.
        return column.TitleImage == 0 || column.TitleImage == 1 ? QVariant(FArrows[column.TitleImage]) : QVariant();
    default:
        return QVariant();
    }
}
