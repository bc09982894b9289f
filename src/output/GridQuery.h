#pragma once

#include <QList>
#include <QString>

class TDBGrid;
class TDataSet;
class TSQLGen;

// The mechanics every list window shares: its query built by its query builder, shown in its grid, sorted by
// clicks on column titles, and rows taken from the grid's selection.
class TGridQuery {
public:
    TGridQuery(TDBGrid& grid, TDataSet& query, TSQLGen& builder);

    // Closes the query, gives it the builder's text and opens it again.
    void Requery();
    // Cycles the clicked column's sort and shows its arrow; the filter conditions stay.
    void TitleClick(int column);
    // Selected rows in selection order; with fewer than two, the current row alone, marked selected.
    QList<int> RowsToAct();
    void SelectAll();
    // The ids of the given rows, read from the query's ROWID field.
    QList<int> RowIds(const QList<int>& rows) const;
    // Asks "Удаление" about the rows to act on: oneRow gets the current row's title as %1, manyRows the count.
    // The ids of the rows in selection order when the answer is "Да", otherwise none.
    QList<int> AskRowsToDelete(const QString& oneRow, const QString& manyRows);

private:
    TDBGrid& FGrid;
    TDataSet& FQuery;
    TSQLGen& FBuilder;
};
