/*
 * Builds the list of shown columns once, in the header's visual order, each tying a grid column to
 * its data set field. Later calls read cells row by row from the data set. Date cells take their
 * text from a cache per column, keyed by the day's value. Other cells ask the grid's model for the
 * text it shows.
 */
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
        // The position is where the user sees the column; logicalIndex gives the grid's own column
        // at that position, so dragged columns come out in their shown order. A -1 is skipped.
        const int design = titles->logicalIndex(position);
        if (design < 0 || !grid.IsColumnVisible(design))
            continue;
        const TGridColumn& column = grid.Column(design);
        // With no data set, or a column bound to no field, Field is -1; Value then gives an empty
        // QVariant and IsNull gives true.
        const int field = FDataSet ? FDataSet->FieldIndex(column.FieldName) : -1;
        FColumns.append(
            {design, field, grid.ColumnWidthOf(design), column.Kind, column.RowNumber, bool(column.GetText)});
    }
    // One day table per shown column, indexed the same way as FColumns.
    FDateTexts.resize(size_t(FColumns.size()));
}

QString TGridRowSource::ColumnName(int column) const {
    return FModel.Columns().at(FColumns.at(column).Design).FieldName;
}

QString TGridRowSource::ColumnTitle(int column) const {
    return FModel.Columns().at(FColumns.at(column).Design).Title;
}

int TGridRowSource::RowCount() const {
    return FDataSet ? FDataSet->RecordCount() : 0;
}

QVariant TGridRowSource::Value(int row, int column) const {
    // Counted from 1: row 0 shows 1.
    if (FColumns.at(column).RowNumber)
        return row + 1;
    const int field = FColumns.at(column).Field;
    return field < 0 ? QVariant() : FDataSet->Value(row, field);
}

bool TGridRowSource::IsNull(int row, int column) const {
    const TShownColumn& shown = FColumns.at(column);
    if (shown.RowNumber)
        return false;
    return shown.Field < 0 || FDataSet->IsNull(row, shown.Field);
}

QString TGridRowSource::DisplayText(int row, int column) const {
    const TShownColumn& shown = FColumns.at(column);
    if (shown.Kind == TColumnKind::Date && shown.Field >= 0)
        if (const TDateText* texts = DateTexts(row, column))
            return texts->Text;
    return FModel.DisplayText(row, shown.Design);
}

std::optional<QByteArrayView> TGridRowSource::DisplayUtf8(int row, int column) const {
    const TShownColumn& shown = FColumns.at(column);
    // No ready bytes for row numbers or fieldless columns; these cells have only their display
    // text.
    if (shown.RowNumber || shown.Field < 0)
        return std::nullopt;
    if (shown.Kind == TColumnKind::Date) {
        if (const TDateText* texts = DateTexts(row, column))
            return QByteArrayView(texts->Utf8);
        return std::nullopt;
    }
    // The grid's text for a computed column differs from the stored bytes, so none are offered.
    if (shown.Computed)
        return std::nullopt;
    return FDataSet->TextBytes(row, shown.Field);
}

const TGridRowSource::TDateText* TGridRowSource::DateTexts(int row, int column) const {
    const TShownColumn& shown = FColumns.at(column);
    // The day is the date field's number; a cell without one gets nullptr, and DisplayText falls
    // back to the model.
    const std::optional<double> day = FDataSet->Number(row, shown.Field);
    if (!day)
        return nullptr;
    TDayTable<TDateText>& texts = FDateTexts[size_t(column)];
    if (const TDateText* kept = texts.Find(*day))
        return kept;
    // Once MaxKept days are held, a new day is not stored; its cells are formatted by the model
    // each time.
    if (texts.Size() >= texts.MaxKept)
        return nullptr;
    const QString text = FModel.DisplayText(row, shown.Design);
    return texts.Add(*day, {text, text.toUtf8()});
}

std::optional<double> TGridRowSource::NumericValue(int row, int column) const {
    const TShownColumn& shown = FColumns.at(column);
    // Text columns and null cells never give a number. Otherwise the data set's number comes
    // first, and then the value's text is parsed. A row-number column parses row + 1, so row 4
    // gives 5.
    if (shown.Kind == TColumnKind::Text || IsNull(row, column))
        return std::nullopt;
    if (!shown.RowNumber)
        if (const std::optional<double> number = FDataSet->Number(row, shown.Field))
            return number;
    // A rating is stored as text; "5" is a number, any other text stays text.
    bool ok = false;
    const double number = Value(row, column).toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

int TGridRowSource::DateStyle() const {
    return TTomeDate::DisplayStyle();
}
