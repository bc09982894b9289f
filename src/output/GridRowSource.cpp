#include "output/GridRowSource.h"

#include "output/DBGrid.h"
#include "output/DataSetModel.h"
#include "storage/DataSet.h"
#include "storage/TomeDate.h"

#include <QHeaderView>

TGridRowSource::TGridRowSource(const TDBGrid& grid) : FModel(*grid.Model()), FDataSet(grid.DataSet()) {
    // A large list may still be arriving in steps; a file or a report holds every row.
    if (TDataSet* rows = grid.DataSet())
        rows->ReadAll();
    const QHeaderView* titles = grid.horizontalHeader();
    for (int position = 0; position < grid.ColumnCount(); ++position) {
        const int design = titles->logicalIndex(position);
        if (design < 0 || !grid.IsColumnVisible(design))
            continue;
        const int field = FDataSet ? FDataSet->FieldIndex(grid.Column(design).FieldName) : -1;
        FColumns.append({design, field, grid.ColumnWidthOf(design)});
    }
}

QString TGridRowSource::ColumnName(int column) const {
    return FModel.Columns().at(FColumns.at(column).Design).FieldName;
}

QString TGridRowSource::ColumnTitle(int column) const {
    return FModel.Columns().at(FColumns.at(column).Design).Title;
}

TRowSource::TColumnKind TGridRowSource::ColumnKind(int column) const {
    return FModel.Columns().at(FColumns.at(column).Design).Kind;
}

int TGridRowSource::RowCount() const {
    return FDataSet ? FDataSet->RecordCount() : 0;
}

QVariant TGridRowSource::Value(int row, int column) const {
    if (IsRowNumber(column))
        return row + 1;
    const int field = FColumns.at(column).Field;
    return field < 0 ? QVariant() : FDataSet->Value(row, field);
}

bool TGridRowSource::IsNull(int row, int column) const {
    if (IsRowNumber(column))
        return false;
    const int field = FColumns.at(column).Field;
    return field < 0 || FDataSet->IsNull(row, field);
}

bool TGridRowSource::IsRowNumber(int column) const {
    return FModel.Columns().at(FColumns.at(column).Design).RowNumber;
}

QString TGridRowSource::DisplayText(int row, int column) const {
    return FModel.DisplayText(row, FColumns.at(column).Design);
}

std::optional<double> TGridRowSource::NumericValue(int row, int column) const {
    if (ColumnKind(column) == TColumnKind::Text || IsNull(row, column))
        return std::nullopt;
    // A rating is stored as text; "5" is a number, any other text stays text.
    bool ok = false;
    const double number = Value(row, column).toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

int TGridRowSource::DateStyle() const {
    return TTomeDate::DisplayStyle();
}
