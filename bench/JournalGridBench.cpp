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

using namespace Qt::StringLiterals;
#include <algorithm>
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
    listQr.SetSortLookups(JournalSortLookups());
    TDBGrid grid;
    grid.SetColumns(JournalColumns());
    grid.SetDataSet(&listQr);
    grid.resize(900, 450);
    grid.show();
    TGridQuery query(grid, listQr, builder);

    // Requery reads nothing when the text is unchanged and the query open, so every timed run closes it first.
    const double open = BenchTools::MedianMs(runs, [&] {
        listQr.Close();
        query.Requery();
        Settle();
    });
    // In the program the rest of the rows come in from the event loop while the user looks at the first screen:
    // opening and every slice until the last row, beside opening and reading the rest at once.
    const double fromEventLoop = BenchTools::MedianMs(runs, [&] {
        listQr.Close();
        query.Requery();
        while (listQr.Reading())
            QApplication::processEvents();
    });
    const double atOnce = BenchTools::MedianMs(runs, [&] {
        listQr.Close();
        query.Requery();
        listQr.ReadAll();
        Settle();
    });
    const double sort = BenchTools::MedianMs(runs, [&] {
        query.TitleClick(0);
        Settle();
    });
    // The title column clicked into each direction: the clicks that bring it there are not timed.
    int titleColumn = 0;
    while (grid.Column(titleColumn).FieldName != QLatin1String("Title"))
        ++titleColumn;
    const auto clickTitleTo = [&](const char* before, const char* direction) {
        double slowest = 0;
        for (int run = 0; run < runs; ++run) {
            while (builder.GetSortDir() != QLatin1String(before))
                query.TitleClick(titleColumn);
            Settle();
            slowest = std::max(slowest, BenchTools::MedianMs(1, [&] {
                                   query.TitleClick(titleColumn);
                                   Settle();
                               }));
            if (builder.GetSortDir() != QLatin1String(direction))
                std::fprintf(stderr, "the title column did not sort %s\n", direction);
        }
        return slowest;
    };
    const double titleAscending = clickTitleTo("", "ASC");
    // The first click at once after opening: the rest of the rows still to read, no key folded yet.
    // The first screen may show before the rest is read; the rest then joins behind it from the event loop, every
    // row read and sorted, which is timed on its own so that the clicks after it sort rows all read.
    // Run with and without the columns' look-ups declared, the second as the data set read them before.
    struct Fresh {
        double Click = 0;
        // The processor time of the slowest click: the machine is shared.
        double Processor = 0;
        double Rest = 0;
        QString SortedSQL;
    };
    const auto freshClick = [&](const QString& field, bool lookups) {
        int column = 0;
        while (grid.Column(column).FieldName != field)
            ++column;
        listQr.SetSortLookups(lookups ? JournalSortLookups() : std::vector<TSortLookup>());
        Fresh fresh;
        for (int run = 0; run < runs; ++run) {
            while (!builder.GetSortDir().isEmpty())
                query.TitleClick(column);
            listQr.Close();
            query.Requery();
            Settle();
            if (!listQr.Reading())
                std::fprintf(stderr, "the journal was read whole before the click\n");
            const BenchTools::TTimes click = BenchTools::MedianTimes(1, [&] {
                query.TitleClick(column);
                Settle();
            });
            if (click.Wall > fresh.Click) {
                fresh.Click = click.Wall;
                fresh.Processor = click.Processor;
            }
            fresh.SortedSQL = builder.GetSQL();
            fresh.Rest = std::max(fresh.Rest, BenchTools::MedianMs(1, [&] {
                                      while (listQr.Reading())
                                          QApplication::processEvents();
                                  }));
        }
        while (!builder.GetSortDir().isEmpty())
            query.TitleClick(column);
        listQr.SetSortLookups(JournalSortLookups());
        return fresh;
    };
    const Fresh freshTitle = freshClick(u"Title"_s, true);
    const double freshAscending = freshTitle.Click;
    const double freshRest = freshTitle.Rest;
    const QStringList freshFields = {u"Name"_s, u"StartDate"_s, u"EndDate"_s, u"Comment"_s, u"Rating"_s};
    QList<Fresh> freshByLookup;
    QList<Fresh> freshWithout;
    // A column without a declared look-up is sorted by SQLite either way: timed once.
    const auto declared = [](const QString& field) {
        const std::vector<TSortLookup> lookups = JournalSortLookups();
        return std::any_of(lookups.cbegin(), lookups.cend(),
                           [&](const TSortLookup& lookup) { return lookup.Field == field; });
    };
    for (const QString& field : freshFields) {
        freshByLookup << freshClick(field, true);
        freshWithout << (declared(field) ? freshClick(field, false) : freshByLookup.constLast());
    }
    const double titleDescending = clickTitleTo("ASC", "DESC");
    while (!builder.GetSortDir().isEmpty())
        query.TitleClick(titleColumn);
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
    // The condition as the journal's filter gives it: its SQL and the same test on the rows read.
    builder.AddCondition(QStringLiteral("Title LIKE \"%ор%\""), TRowCondition::Like(u"Title"_s, u"%ор%"_s));
    const double filtered = BenchTools::MedianMs(runs, [&] {
        listQr.Close();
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

    // A keystroke in the title filter with the titles sorted: the pattern alternates, so every run reads anew.
    while (builder.GetSortDir() != QLatin1String("ASC"))
        query.TitleClick(titleColumn);
    // It starts with the pattern the filter above did not use, so even the first run has a new text to read.
    const QString patterns[] = {QStringLiteral("%ро%"), QStringLiteral("%ор%")};
    int keystroke = 0;
    const double sortedFilter = BenchTools::MedianMs(runs, [&] {
        const QString pattern = patterns[keystroke++ % 2];
        builder.SetCondition(u"Title LIKE \""_s + pattern + u'"', TRowCondition::Like(u"Title"_s, pattern));
        query.Requery();
        Settle();
    });
    const int sortedFilterRows = listQr.RecordCount();
    const QString sortedFilterSQL = builder.GetSQL();
    builder.ClearConditions();
    const QString sortedSQL = builder.GetSQL();
    while (!builder.GetSortDir().isEmpty())
        query.TitleClick(titleColumn);
    query.Requery();
    Settle();
    // The floors: SQLite alone sorting the same rows to its first screen (the shell's lower() folds A to Z only,
    // which costs less than the program's), and stepping the unsorted join to its last row.
    const QString firstScreen = QStringLiteral(" LIMIT 256");
    const double shellSorted = BenchTools::ShellMedianMs(runs, file, sortedSQL + firstScreen);
    const double shellSortedFilter = BenchTools::ShellMedianMs(runs, file, sortedFilterSQL + firstScreen);
    const double steppingAll = BenchTools::SQLiteSteppingMs(runs, file, builder.GetSQL());
    std::printf("journal grid on %d rows (median of %d runs; load %s)\n", listQr.RecordCount(), runs,
                qPrintable(BenchTools::LoadAverage()));
    std::printf("  open and paint:               %.1f ms\n", open);
    std::printf("  every row read, slices from the event loop: %.1f ms; read at once: %.1f ms\n", fromEventLoop,
                atOnce);
    std::printf("  sort click (re-query, paint): %.1f ms\n", sort);
    std::printf("  title click to ascending:     %.1f ms (slowest of %d)\n", titleAscending, runs);
    std::printf("  title click to descending:    %.1f ms (slowest of %d)\n", titleDescending, runs);
    std::printf("  title click to ascending at once after opening: %.1f ms (slowest of %d)\n", freshAscending, runs);
    std::printf("    floors: sqlite3 shell ORDER BY lower(Title) LIMIT 256 %.1f ms; SQLite stepping every unsorted "
                "row %.1f ms\n",
                shellSorted, steppingAll);
    std::printf("    (SQLite stepping every unsorted row is also the floor of reading every row)\n");
    std::printf("    then the rest read from the event loop and sorted behind the first screen: %.1f ms (slowest of "
                "%d)\n",
                freshRest, runs);
    for (qsizetype at = 0; at < freshFields.size(); ++at) {
        const Fresh& by = freshByLookup[at];
        if (declared(freshFields[at]))
            std::printf("  %s click to ascending at once after opening: %.1f ms (processor %.1f ms) by its keys "
                        "looked up, %.1f ms (processor %.1f ms) without (slowest of %d)\n",
                        qPrintable(freshFields[at]), by.Click, by.Processor, freshWithout[at].Click,
                        freshWithout[at].Processor, runs);
        else
            std::printf("  %s click to ascending at once after opening: %.1f ms (processor %.1f ms), no look-up "
                        "declared (slowest of %d)\n",
                        qPrintable(freshFields[at]), by.Click, by.Processor, runs);
        std::printf(
            "    floors: sqlite3 shell ORDER BY lower(%s) LIMIT 256 %.1f ms; SQLite stepping every unsorted row "
            "%.1f ms\n",
            qPrintable(freshFields[at]), BenchTools::ShellMedianMs(runs, file, by.SortedSQL + firstScreen),
            steppingAll);
        std::printf("    then the rest read and sorted behind the first screen: %.1f ms\n", by.Rest);
    }
    std::printf("  select all:                   %.1f ms (%d rows selected)\n", selectAll, selected);
    std::printf("  jump to last row and back:    %.1f ms\n", scroll);
    std::printf("  filter re-query and paint:    %.1f ms for %d rows; the same SELECT alone: %.1f ms\n", filtered,
                filteredRows, bare);
    std::printf("  filter keystroke, titles sorted: %.1f ms for %d rows; floor: sqlite3 shell with LIMIT 256 %.1f ms\n",
                sortedFilter, sortedFilterRows, shellSortedFilter);
    std::printf("  peak resident memory:         %.1f MiB\n", BenchTools::PeakResidentMiB());
    return 0;
}
