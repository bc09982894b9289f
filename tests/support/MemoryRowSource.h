#pragma once

#include "storage/RowSource.h"

#include <QList>
#include <QVariant>
#include <vector>

// Rows held in memory, for tests and benchmarks of the writers. Values are stored as the data set holds them:
// NULL as an invalid QVariant, dates as Julian days, ratings as the text or number the database gives. A text
// may be given as the bytes a database holds (a QByteArray, read as UTF-8), which the rows then offer as
// DisplayUtf8 when asked to, as a grid's rows do.
class TMemoryRowSource : public TRowSource {
public:
    struct TColumn {
        QString Name;
        QString Title;
        int Width = 64;
        TColumnKind Kind = TColumnKind::Text;
    };

    explicit TMemoryRowSource(QList<TColumn> columns) : FColumns(std::move(columns)) {}

    void AddRow(const QList<QVariant>& values);
    void SetOffersUtf8(bool offers) { FOffersUtf8 = offers; }
    void Reserve(int rows) { FValues.reserve(size_t(rows) * FColumns.size()); }
    const QVariant& Value(int row, int column) const { return FValues[size_t(row) * FColumns.size() + column]; }

    int ColumnCount() const override { return int(FColumns.size()); }
    QString ColumnName(int column) const override { return FColumns.at(column).Name; }
    QString ColumnTitle(int column) const override { return FColumns.at(column).Title; }
    int ColumnWidth(int column) const override { return FColumns.at(column).Width; }
    TColumnKind ColumnKind(int column) const override { return FColumns.at(column).Kind; }
    int RowCount() const override { return FColumns.isEmpty() ? 0 : int(FValues.size() / FColumns.size()); }
    bool IsNull(int row, int column) const override { return Value(row, column).isNull(); }
    // Dates as the grids show them (the display style of TTomeDate), other values as their own text.
    QString DisplayText(int row, int column) const override;
    std::optional<QByteArrayView> DisplayUtf8(int row, int column) const override;
    std::optional<double> NumericValue(int row, int column) const override;
    int DateStyle() const override;

private:
    QList<TColumn> FColumns;
    std::vector<QVariant> FValues;
    bool FOffersUtf8 = false;
};
