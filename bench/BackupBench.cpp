// A backup of a library as the program makes it before a bulk change: what the user waits for (the online copy on
// the interface thread) and the whole of it (flushed, integrity_check, renamed, rotated on the check thread), then
// a copy made and checked before the call returns, its parts, the test of "nothing changed", and a restore, beside
// the sqlite3 shell's ".backup" of the same file in the same run.
#include "BenchTools.h"
#include "storage/BackupCheck.h"
#include "storage/BackupCopy.h"
#include "storage/Backups.h"
#include "storage/Connection.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

void Print(const char* what, double ms) {
    std::printf("%-62s %9.1f ms\n", what, ms);
}

struct TStartTimes {
    double WaitedMs = 0;
    double WholeMs = 0;
    int Failed = 0;
};

// Each run makes a copy of its own (the rotation keeps all of them, so none is a cached no-op) and waits for its
// check before the next, so that the two times are of one copy.
TStartTimes TimeStart(int runs, TBackups& backups, TBackupCheck& check) {
    std::vector<double> waited;
    std::vector<double> whole;
    TStartTimes times;
    const QMetaObject::Connection counting =
        QObject::connect(&check, &TBackupCheck::Finished, [&times](const QString&, const QString& problem) {
            if (!problem.isEmpty())
                ++times.Failed;
        });
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        backups.Start(QStringLiteral("перед импортом"), 3 * runs + 1);
        waited.push_back(double(timer.nsecsElapsed()) / 1e6);
        check.Wait();
        whole.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    QObject::disconnect(counting);
    times.WaitedMs = BenchTools::MedianOf(waited);
    times.WholeMs = BenchTools::MedianOf(whole);
    return times;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString library;
    int runs = 5;
    if (!BenchTools::ReadArguments(app.arguments(), library, runs))
        return 2;
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("DB.sqlite"));
    if (!BenchTools::CopyLibrary(library, database))
        return 1;
    std::printf("library %s, %.1f MiB, %d runs (medians), load average %s\n", qPrintable(library),
                double(QFileInfo(database).size()) / (1024 * 1024), runs, qPrintable(BenchTools::LoadAverage()));

    TConnection db;
    db.SetDatabaseName(database);
    db.Open();
    TBackupCheck check;
    TBackups background(db, &check);
    const TStartTimes started = TimeStart(runs, background, check);
    TBackups backups(db);
    const double makeMs = BenchTools::MedianMs(runs, [&] { backups.Make(QStringLiteral("вручную"), 3 * runs + 1); });
    const QString target = dir.filePath(QStringLiteral("copy.sqlite"));
    const double copyMs = BenchTools::MedianMs(runs, [&] {
        QFile::remove(target);
        BackupCopy::Copy(db.Handle(), target);
    });
    const double checkMs = BenchTools::MedianMs(runs, [&] {
        if (!BackupCopy::Check(target).isEmpty())
            std::fprintf(stderr, "the copy failed its check\n");
    });
    const double plainMs = BenchTools::SQLiteBackupMs(runs, db.Handle(), target);
    const double shellMs = BenchTools::ShellMedianMs(
        runs, database, QStringLiteral(".backup '%1'").arg(dir.filePath(QStringLiteral("shell.sqlite"))));

    bool unchanged = false;
    const double unchangedMs = BenchTools::MedianMs(runs, [&] { unchanged = backups.Unchanged(); });
    QByteArray digest;
    const double hashMs = BenchTools::MedianMs(runs, [&] {
        QFile file(database);
        file.open(QIODevice::ReadOnly);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(&file);
        digest = hash.result();
    });

    const int made = int(backups.List().size());
    const QString restoreFrom = backups.List().constLast().Path;
    const double restoreMs =
        BenchTools::MedianMs(runs, [&] { backups.Restore(restoreFrom, backups.List().size() + 2); });

    Print("Start, what the user waits for: the copy on this thread", started.WaitedMs);
    Print("Start, whole: + flush, integrity_check, rename, rotate (thread)", started.WholeMs);
    Print("Make, all before it returns (restore's copy, no thread)", makeMs);
    Print("  of which the copy flushed to the disk", copyMs);
    Print("  of which integrity_check and the four tables", checkMs);
    Print("floor: sqlite3_backup in one step, this process", plainMs);
    Print("floor: sqlite3 shell .backup (process start included)", shellMs);
    std::printf("waited / shell .backup = %.2f, whole / shell .backup = %.2f, Make / shell .backup = %.2f\n",
                shellMs > 0 ? started.WaitedMs / shellMs : -1.0, shellMs > 0 ? started.WholeMs / shellMs : -1.0,
                shellMs > 0 ? makeMs / shellMs : -1.0);
    Print("'nothing changed' test (header counter, size, mtime)", unchangedMs);
    Print("  alternative: SHA-1 of the whole file", hashMs);
    Print("Restore: check, stage, copy of the current, rename, reopen", restoreMs);
    std::printf("copies made %d (failed checks %d), unchanged after the last %s, digest %s\n", made, started.Failed,
                unchanged ? "yes" : "no", digest.toHex().left(12).constData());
    return 0;
}
