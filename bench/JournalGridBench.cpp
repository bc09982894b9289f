// The journal grid on a large library: opening, sorting, selecting all and re-querying after a filter change.
#include "BenchTools.h"
#include "journal/JournalColumns.h"
#include "journal/JournalQuery.h"
#include "output/DBGrid.h"
#include "output/GridQuery.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/SQLGen.h"

#include <QApplication>
#include <cstdio>

namespace {
void Settle() {
    QApplication::processEvents();
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString file;
    int runs = 0;
    if (!BenchTools::ReadArguments(app.arguments(), file, runs))
        return 2;
    TDM dm;
    dm.DB.SetDatabaseName(file);
    DBOperations::OpenDatabase();
    TSQLGen builder(JournalBaseSQL());
    TDataSet listQr(dm.DB, QStringLiteral("MainFm"));
    TDBGrid grid;
    grid.SetColumns(JournalColumns());
    grid.SetDataSet(&listQr);
    grid.resize(900, 450);
    grid.show();
    TGridQuery query(grid, listQr, builder);

    const double open = BenchTools::MedianMs(runs, [&] {
        query.Requery();
        Settle();
    });
    const double sort = BenchTools::MedianMs(runs, [&] {
        query.TitleClick(0);
        Settle();
    });
    const double selectAll = BenchTools::MedianMs(runs, [&] {
        grid.ClearRowSelection();
        query.SelectAll();
        Settle();
    });
    const int selected = grid.SelectedCount();
    const double scroll = BenchTools::MedianMs(runs, [&] {
        listQr.Last();
        Settle();
        listQr.First();
        Settle();
    });
    builder.ClearConditions();
    builder.AddCondition(QStringLiteral("Title LIKE \"%ор%\""));
    const double filtered = BenchTools::MedianMs(runs, [&] {
        query.Requery();
        Settle();
    });
    const int filteredRows = listQr.RecordCount();
    TDataSet plain(dm.DB);
    plain.SetSQL(builder.GetSQL());
    const double bare = BenchTools::MedianMs(runs, [&] {
        plain.Close();
        plain.Open();
    });
    builder.ClearConditions();
    query.Requery();
    std::printf("journal grid on %d rows (median of %d runs)\n", listQr.RecordCount(), runs);
    std::printf("  open and paint:               %.1f ms\n", open);
    std::printf("  sort click (re-query, paint): %.1f ms\n", sort);
    std::printf("  select all:                   %.1f ms (%d rows selected)\n", selectAll, selected);
    std::printf("  jump to last row and back:    %.1f ms\n", scroll);
    std::printf("  filter re-query and paint:    %.1f ms for %d rows; the same SELECT alone: %.1f ms\n", filtered,
                filteredRows, bare);
    std::printf("  peak resident memory:         %.1f MiB\n", BenchTools::PeakResidentMiB());
    return 0;
}
