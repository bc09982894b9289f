// Opens the journal's query through the data layer on a generated library and compares it with the sqlite3 shell.
#include "BenchTools.h"
#include "journal/JournalQuery.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/SQLGen.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString file;
    int runs = 0;
    if (!BenchTools::ReadArguments(app.arguments(), file, runs))
        return 2;
    TDM dm;
    dm.DB.SetDatabaseName(file);
    DBOperations::OpenDatabase();
    const TSQLGen builder(JournalBaseSQL());
    const QString sql = builder.GetSQL();
    TDataSet listQr(dm.DB, QStringLiteral("MainFm"));
    listQr.SetSQL(sql);
    const double baseline = BenchTools::ResidentMiB();
    int rows = 0;
    const double ours = BenchTools::MedianMs(runs, [&] {
        listQr.Close();
        listQr.Open();
        listQr.Last();
        listQr.First();
        rows = listQr.RecordCount();
    });
    const double resident = BenchTools::ResidentMiB();
    const double peak = BenchTools::PeakResidentMiB();
    const double shell = BenchTools::ShellMedianMs(runs, file, sql);
    const double stepping = BenchTools::SQLiteSteppingMs(runs, file, sql);
    const double steppingCold = BenchTools::SQLiteSteppingMs(runs, file, sql, true);
    const double readingValues = BenchTools::SQLiteReadingValuesMs(runs, file, sql);
    std::printf("journal query: %d rows\n", rows);
    std::printf("  data layer open + row count: %.1f ms (median of %d)\n", ours, runs);
    std::printf("  SQLite stepping the same SELECT in this process: %.1f ms; ratio %.2f (goal: at most 1.3)\n",
                stepping, ours / stepping);
    std::printf("  the same, giving SQLite's cache back after each read as the data layer does: %.1f ms; ratio %.2f\n",
                steppingCold, ours / steppingCold);
    std::printf("  SQLite stepping and handing over every cell's value, nothing kept: %.1f ms (%.2f of stepping)\n",
                readingValues, readingValues / stepping);
    if (shell >= 0)
        std::printf("  sqlite3 shell, same SELECT:  %.1f ms (median of %d, process start included)\n", shell, runs);
    else
        std::printf("  sqlite3 shell not found\n");
    std::printf("  resident memory: %.1f MiB with the rows held (%.1f MiB before opening, peak %.1f MiB)\n", resident,
                baseline, peak);
    return 0;
}
