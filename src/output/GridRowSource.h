#pragma once

#include "storage/DayTable.h"
#include "storage/RowSource.h"

#include <QList>
#include <vector>

class TDBGrid;
class TDataSet;
class TDataSetModel;

// A grid's rows as the file writers and the report engine read them: the rows its data set holds (so the
// window's filter and sort apply), its visible columns in the order the user arranged them, with the titles and
// widths shown. The columns are taken when it is made; the rows are read from the data set as they are asked for.
class TGridRowSource : public TRowSource {
public:
    explicit TGridRowSource(const TDBGrid& grid);

    int ColumnCount() const override { return int(FColumns.size()); }
    QString ColumnName(int column) const override;
    QString ColumnTitle(int column) const override;
    int ColumnWidth(int column) const override { return FColumns.at(column).Width; }
    TColumnKind ColumnKind(int column) const override { return FColumns.at(column).Kind; }

    int RowCount() const override;
    bool IsNull(int row, int column) const override;
    QString DisplayText(int row, int column) const override;
    std::optional<QByteArrayView> DisplayUtf8(int row, int column) const override;
    std::optional<double> NumericValue(int row, int column) const override;
    int DateStyle() const override;

private:
    struct TShownColumn {
        int Design; // the grid's column index
        int Field;  // the data set's field, -1 when it has none
        int Width;
        TColumnKind Kind;
        bool RowNumber;
        // The grid makes the text from the value rather than showing the value's own text.
        bool Computed;
    };
    struct TDateText {
        QString Text;
        QByteArray Utf8;
    };

    QVariant Value(int row, int column) const;
    // The kept texts of the cell's day; nullptr when the cell holds no day or no more days are kept.
    const TDateText* DateTexts(int row, int column) const;

    const TDataSetModel& FModel;
    const TDataSet* FDataSet;
    QList<TShownColumn> FColumns;
    // A journal has a few thousand distinct days against millions of date cells, and formatting a date through
    // the locale costs more than the rest of the cell; each date column keeps its texts by the day's value for
    // this source's life, in which the display style cannot change.
    mutable std::vector<TDayTable<TDateText>> FDateTexts;
};
