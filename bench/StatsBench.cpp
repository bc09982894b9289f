// The statistics window on a large library: the reading figures read by their counting queries, each query
// beside SQLite alone stepping the same text, and the window shown with its counts, figures and chart and drawn
// into an image, then a year's months drawn.
#include "BenchTools.h"
#include "extras/ReadingChart.h"
#include "extras/ReadingPanel.h"
#include "extras/StatFm.h"
#include "shell/DataFolder.h"
#include "storage/CountBy.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/ReadingStats.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

void Settle() {
    QApplication::processEvents();
}

struct Query {
    const char* Name;
    QString SQL;
};

// Wall time and this process's processor time, medians in milliseconds. The machine is shared: the processor
// time is what the work itself costs, the wall time what a user would wait on it today.
struct Timing {
    double Wall = 0;
    double Cpu = 0;
};

double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

Timing Measure(int runs, const std::function<void()>& body) {
    std::vector<double> cpu;
    const double wall = BenchTools::MedianMs(runs, [&] {
        const double start = CpuMs();
        body();
        cpu.push_back(CpuMs() - start);
    });
    std::sort(cpu.begin(), cpu.end());
    return {wall, cpu[cpu.size() / 2]};
}

// SQLite on its own read-only connection, with the program's cache settings and the counting function, preparing
// the text and stepping through its rows; -1 when the file cannot be opened.
double SQLiteAloneMs(int runs, const QString& file, const QString& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_exec(db, "PRAGMA cache_size = -65536; PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    CountBy::Register(db);
    const QByteArray text = sql.toUtf8();
    const double ms = BenchTools::MedianMs(runs, [&] {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
            std::printf("SQLite refused: %s\n", sqlite3_errmsg(db));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
        }
        sqlite3_finalize(stmt);
    });
    sqlite3_close(db);
    return ms;
}

Timing DataSetTiming(int runs, TConnection& db, const QString& sql, int& rows) {
    TDataSet query(db);
    query.SetSQL(sql);
    return Measure(runs, [&] {
        query.Close();
        query.Open();
        rows = query.RecordCount();
    });
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QString file;
    int runs = 0;
    if (!BenchTools::ReadArguments(app.arguments(), file, runs))
        return 2;
    // Nothing is written to the library; the window's settings folder is a throwaway one.
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    DataFolder::SetExecutableFolderForTests(folder.path());
    TDM dm;
    dm.DB.SetDatabaseName(file);
    DBOperations::OpenDatabase();

    const Timing figures = Measure(runs, [&] { ReadingStats::Read(dm.DB); });
    const TReadingFigures sample = ReadingStats::Read(dm.DB);

    TStatFm window;
    window.resize(920, 560);
    QImage windowShot;
    const Timing shown = Measure(runs, [&] {
        window.show();
        Settle();
        windowShot = window.grab().toImage();
        window.hide();
        Settle();
    });
    window.show();
    Settle();
    const int year = sample.YearsWithEntries().value(0);
    TReadingChart* chart = window.ReadingPanel->Chart;
    QImage chartShot;
    const Timing chartOnly = Measure(runs, [&] {
        chart->ShowFigures(sample);
        Settle();
        chartShot = chart->Image();
    });
    const Timing months = Measure(runs, [&] {
        chart->ShowYear(year);
        Settle();
        chartShot = chart->Image();
        chart->ShowYear(TReadingChart::AllYears);
        Settle();
    });

    std::printf("statistics window on %d journal entries (median of %d runs; wall / processor time)\n",
                sample.FinishedTotal() + sample.InProgress + sample.Undated, runs);
    std::printf("  reading figures, all queries:             %6.1f / %6.1f ms\n", figures.Wall, figures.Cpu);
    // SQLite alone is given the counting function too.
    const Query queries[] = {{"days and days per book", ReadingStats::JournalSQL()},
                             {"entries per author", ReadingStats::AuthorCountsSQL()},
                             {"reading now", ReadingStats::ReadingSQL()},
                             {"the four counts", TStatFm::StatSQL()}};
    for (const Query& query : queries) {
        int rows = 0;
        const Timing timing = DataSetTiming(runs, dm.DB, query.SQL, rows);
        std::printf("    %-28s %6.1f / %6.1f ms, %4d rows; SQLite alone %.1f ms\n", query.Name, timing.Wall, timing.Cpu,
                    rows, SQLiteAloneMs(runs, file, query.SQL));
    }
    // What SQLite's own GROUP BY takes for the same counts: it sorts the rows before it counts them.
    const QString dated = QStringLiteral("%1 >= 1721425.5 AND %1 < 5373484.5");
    const QString endDated = dated.arg(QStringLiteral("EndDate"));
    const QString startDated = dated.arg(QStringLiteral("StartDate"));
    const Query grouped[] = {
        {"days",
         QStringLiteral("SELECT CASE WHEN %1 THEN CAST(EndDate + 0.5 AS INTEGER) WHEN %2 THEN -1 ELSE -2 END AS "
                        "Day, COUNT(*) FROM ReadList GROUP BY Day")
             .arg(endDated, startDated)},
        {"days per book", QStringLiteral("SELECT CAST(EndDate + 0.5 AS INTEGER) - CAST(StartDate + 0.5 AS INTEGER) AS "
                                         "Days, COUNT(*) FROM ReadList WHERE %1 AND %2 GROUP BY Days")
                              .arg(endDated, startDated)},
        {"entries per author", QStringLiteral("SELECT b.AuthorID, COUNT(*) FROM ReadList r JOIN Books b ON b.ROWID = "
                                              "r.BookID WHERE r.%1 GROUP BY b.AuthorID")
                                   .arg(endDated)}};
    std::printf("  the same counts by GROUP BY, SQLite alone:\n");
    for (const Query& query : grouped)
        std::printf("    %-28s %6.1f ms\n", query.Name, SQLiteAloneMs(runs, file, query.SQL));
    std::printf("  window shown, all read and drawn:         %6.1f / %6.1f ms (%dx%d image)\n", shown.Wall, shown.Cpu,
                windowShot.width(), windowShot.height());
    std::printf("  chart of %d years set and drawn:         %6.1f / %6.1f ms\n", int(sample.Years().size()),
                chartOnly.Wall, chartOnly.Cpu);
    std::printf("  months of %d drawn, then the years again: %6.1f / %6.1f ms (%dx%d image)\n", year, months.Wall,
                months.Cpu, chartShot.width(), chartShot.height());
    std::printf("  peak resident memory:                     %.1f MiB\n", BenchTools::PeakResidentMiB());
    return 0;
}
