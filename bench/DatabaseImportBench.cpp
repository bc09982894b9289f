// Importing a large library from another database file: into an empty database and into itself, with the time of
// each step and the peak resident memory of each kind of import, beside the floor: SQLite alone copying the same
// four tables from the attached file into an empty database of the program (ATTACH and INSERT ... SELECT).
#include "BenchTools.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DatabaseImport.h"
#include "storage/TomeError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <sqlite3.h>
#include <vector>

namespace {

struct TRun {
    double TotalMs = 0;
    // The machine is shared: the processor time of this process shows what another program's load hides.
    double ProcessorMs = 0;
    // Milliseconds from the start of each step to the start of the next (the last: to the end of the import).
    std::vector<double> StepMs = std::vector<double>(TDatabaseImport::StepCount + 1, 0.0);
    TDatabaseImportResult Result;
};

// The peak resident size counts from here on, so that each kind of import shows its own; memory the allocator
// still keeps from the runs before is given back first.
double ResetPeakResident() {
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return BenchTools::ResidentMiB();
}

double ProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

TRun TimedImport(const QString& database, const QString& source) {
    TDM dm;
    dm.DB.SetDatabaseName(database);
    DBOperations::OpenDatabase();
    DBOperations::CreateWorkTables();
    TRun run;
    QElapsedTimer timer;
    qint64 stepStart = 0;
    int step = 0;
    TDatabaseImport importer(source);
    importer.SetProgress([&](int next, const QString&) {
        if (next == step)
            return;
        const qint64 now = timer.nsecsElapsed();
        if (step > 0)
            run.StepMs[step] = double(now - stepStart) / 1e6;
        step = next;
        stepStart = now;
    });
    const double processorStart = ProcessorMs();
    timer.start();
    run.Result = importer.Run();
    run.TotalMs = double(timer.nsecsElapsed()) / 1e6;
    run.ProcessorMs = ProcessorMs() - processorStart;
    run.StepMs[step] = double(timer.nsecsElapsed() - stepStart) / 1e6;
    return run;
}

const char* const PlainCopySQL =
    "BEGIN;"
    "INSERT INTO main.Authors (ROWID, LName, FName, PName) SELECT ROWID, LName, FName, PName FROM src.Authors;"
    "INSERT INTO main.Books (ROWID, Title, AuthorID, Rating, Comment) "
    "SELECT ROWID, Title, AuthorID, Rating, Comment FROM src.Books;"
    "INSERT INTO main.ReadList (BookID, StartDate, EndDate) SELECT BookID, StartDate, EndDate FROM src.ReadList;"
    "INSERT INTO main.WishList (BookID, WLName, AddDate) SELECT BookID, WLName, AddDate FROM src.WishList;"
    "COMMIT;";

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "?");
        sqlite3_free(error);
        throw ETomeError(message);
    }
}

struct TFloor {
    double Ms = 0;
    double ProcessorMs = 0;
};

// The plain copy into a fresh database of the program's schema (made untimed), with the program's pragmas.
TFloor PlainCopy(const QString& database, const QString& source) {
    {
        TDM dm;
        dm.DB.SetDatabaseName(database);
        DBOperations::OpenDatabase();
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(database.toUtf8().constData(), &db) != SQLITE_OK)
        throw ETomeError(QStringLiteral("cannot open %1").arg(database));
    TFloor copy;
    try {
        Exec(db, "PRAGMA foreign_keys = on; PRAGMA temp_store = MEMORY; PRAGMA cache_size = -65536;");
        const QByteArray attach =
            "ATTACH " + source.toUtf8().replace('\'', "''").prepend('\'').append('\'') + " AS src";
        Exec(db, attach.constData());
        QElapsedTimer timer;
        const double processorStart = ProcessorMs();
        timer.start();
        Exec(db, PlainCopySQL);
        copy.Ms = double(timer.nsecsElapsed()) / 1e6;
        copy.ProcessorMs = ProcessorMs() - processorStart;
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    return copy;
}

void Report(const char* title, const std::vector<TRun>& runs, double residentBefore, const TFloor& plain) {
    std::vector<double> totals, cpu;
    for (const TRun& run : runs) {
        totals.push_back(run.TotalMs);
        cpu.push_back(run.ProcessorMs);
    }
    std::printf("%s: median %.0f ms of %zu runs (min %.0f, max %.0f), processor %.0f ms; floor (plain copy) "
                "%.0f ms, processor %.0f ms: %.2fx wall, %.2fx processor; resident %.0f MiB before, peak %.0f MiB\n",
                title, BenchTools::MedianOf(totals), runs.size(), *std::min_element(totals.begin(), totals.end()),
                *std::max_element(totals.begin(), totals.end()), BenchTools::MedianOf(cpu), plain.Ms, plain.ProcessorMs,
                BenchTools::MedianOf(totals) / plain.Ms, BenchTools::MedianOf(cpu) / plain.ProcessorMs, residentBefore,
                BenchTools::PeakResidentMiB());
    for (int step = 1; step <= TDatabaseImport::StepCount; ++step) {
        std::vector<double> times;
        for (const TRun& run : runs)
            times.push_back(run.StepMs[step]);
        std::printf("  %d %s %7.0f ms\n", step, qPrintable(TDatabaseImport::StatusText(step).leftJustified(36)),
                    BenchTools::MedianOf(times));
    }
    const TDatabaseImportResult& r = runs.back().Result;
    std::printf("  added: %d authors, %d books (%d already there), %d plans (%d already there), %d journal entries; "
                "%d rows skipped, %d refused for a value beyond its bound\n",
                r.AuthorsAdded, r.BooksAdded, r.BooksPresent, r.PlansAdded, r.PlansPresent, r.JournalAdded,
                r.RowsSkipped(), r.RowsRefused);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString library;
    int runs = 3;
    if (!BenchTools::ReadArguments(app.arguments(), library, runs))
        return 2;
    runs = std::max(runs, 1);
    try {
        std::vector<TRun> empty, itself;
        std::vector<double> floorWall, floorProcessor;
        double before = ResetPeakResident();
        for (int i = 0; i < runs; ++i) {
            QTemporaryDir dir;
            const TFloor one = PlainCopy(dir.filePath(QStringLiteral("DB.sqlite")), library);
            floorWall.push_back(one.Ms);
            floorProcessor.push_back(one.ProcessorMs);
        }
        const TFloor plain{BenchTools::MedianOf(floorWall), BenchTools::MedianOf(floorProcessor)};
        std::printf("floor: plain copy of the four tables, median %.0f ms of %d runs, processor %.0f ms; peak %.0f "
                    "MiB\n",
                    plain.Ms, runs, plain.ProcessorMs, BenchTools::PeakResidentMiB());
        before = ResetPeakResident();
        for (int i = 0; i < runs; ++i) {
            QTemporaryDir dir;
            empty.push_back(TimedImport(dir.filePath(QStringLiteral("DB.sqlite")), library));
        }
        Report("into an empty database", empty, before, plain);
        before = ResetPeakResident();
        for (int i = 0; i < runs; ++i) {
            // Each run on a fresh copy: an import into itself adds the journal again.
            QTemporaryDir dir;
            const QString copy = dir.filePath(QStringLiteral("DB.sqlite"));
            if (!QFile::copy(library, copy))
                throw ETomeError(QStringLiteral("cannot copy %1").arg(library));
            itself.push_back(TimedImport(copy, copy));
        }
        Report("into itself", itself, before, plain);
    } catch (const ETomeError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
