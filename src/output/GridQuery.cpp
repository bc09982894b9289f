#include "output/GridQuery.h"

#include "output/DBGrid.h"
#include "shell/DialogService.h"
#include "storage/DataSet.h"
#include "storage/SQLGen.h"

TGridQuery::TGridQuery(TDBGrid& grid, TDataSet& query, TSQLGen& builder)
    : FGrid(grid), FQuery(query), FBuilder(builder) {}

void TGridQuery::Requery() {
    // The rows are read unsorted and sorted in memory: a sort click then re-orders the rows already read instead
    // of running the whole join again with lower() on every row. Conditions that rows can be tested by filter the
    // rows read too, so a keystroke in a filter field runs no join either.
    const QString sql = FBuilder.GetMemoryReadSQL();
    const QString sortField = FBuilder.GetMemorySortField();
    // A filter event that changed no condition (Enter after typing, leaving a field) reads nothing again.
    if (FQuery.Active() && FQuery.SQL() == sql) {
        FQuery.RefreshIfStale();
        FQuery.SetSortOrder(sortField, FBuilder.SortsDescending());
        FQuery.SetRowFilter(FBuilder.RowTests());
        return;
    }
    FQuery.Close();
    FQuery.SetSQL(sql);
    FQuery.SetSortOrder(sortField, FBuilder.SortsDescending());
    FQuery.SetRowFilter(FBuilder.RowTests());
    FQuery.Open();
}

void TGridQuery::TitleClick(int column) {
    FGrid.ClearSortImages();
    const TGridColumn& design = FGrid.Column(column);
    FBuilder.ToggleSort(design.SortField.isEmpty() ? design.FieldName : design.SortField);
    const QString direction = FBuilder.GetSortDir();
    FGrid.SetTitleImage(column, direction == QLatin1String("ASC") ? 0 : direction == QLatin1String("DESC") ? 1 : -1);
    Requery();
}

QList<int> TGridQuery::RowsToAct() {
    if (FGrid.SelectedCount() >= 2)
        return FGrid.SelectedRows();
    const int current = FGrid.CurrentRow();
    if (current < 0)
        return {};
    // One row is acted on: the current one, whatever else a single click left selected.
    FGrid.ClearRowSelection();
    FGrid.SelectRow(current);
    return {current};
}

void TGridQuery::SelectAll() {
    FGrid.ClearRowSelection();
    FQuery.First();
    FGrid.SelectAllRows();
}

QList<int> TGridQuery::RowIds(const QList<int>& rows) const {
    const int column = FQuery.FieldIndex(QStringLiteral("ROWID"));
    QList<int> ids;
    ids.reserve(rows.size());
    for (int row : rows)
        ids << FQuery.Value(row, column).toInt();
    return ids;
}

QList<int> TGridQuery::AskRowsToDelete(const QString& oneRow, const QString& manyRows) {
    if (!FQuery.Active() || FQuery.IsEmpty())
        return {};
    const QList<int> rows = RowsToAct();
    if (rows.isEmpty())
        return {};
    const QString text =
        rows.size() < 2 ? oneRow.arg(FQuery.Value(rows.first(), FQuery.FieldIndex(QStringLiteral("Title"))).toString())
                        : manyRows.arg(rows.size());
    const int answer = TDialogService::Instance().Question(QStringLiteral("Удаление"), text,
                                                           {QStringLiteral("Да"), QStringLiteral("Нет")}, 0, 1);
    return answer == 0 ? RowIds(rows) : QList<int>();
}
