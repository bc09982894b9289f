// A backup of a library as the program makes it (online copy, flushed to the disk, checked, renamed, rotated),
// its parts, the test of "nothing changed", and a restore, beside the sqlite3 shell's ".backup" of the same file
// in the same run.
#include "BenchTools.h"
#include "storage/BackupCopy.h"
#include "storage/Backups.h"
#include "storage/Connection.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

void Print(const char* what, double ms) {
    std::printf("%-58s %9.1f ms\n", what, ms);
}

// The floor in this process: SQLite's online backup in one step, not flushed and not checked.
double PlainBackupMs(int runs, sqlite3* source, const QString& target) {
    return BenchTools::MedianMs(runs, [&] {
        QFile::remove(target);
        sqlite3* copy = nullptr;
        sqlite3_open(target.toUtf8().constData(), &copy);
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
        sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        sqlite3_close(copy);
    });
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
    if (!QFile::copy(library, database)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(library));
        return 1;
    }
    std::printf("library %s, %.1f MiB, %d runs (medians)\n", qPrintable(library),
                double(QFileInfo(database).size()) / (1024 * 1024), runs);

    TConnection db;
    db.SetDatabaseName(database);
    db.Open();
    TBackups backups(db);
    // Every run makes a copy of its own: the rotation keeps all of them, so none is a cached no-op.
    int made = 0;
    const double makeMs = BenchTools::MedianMs(runs, [&] {
        backups.Make(QStringLiteral("вручную"), runs + 1);
        ++made;
    });
    const QString target = dir.filePath(QStringLiteral("copy.sqlite"));
    const double copyMs = BenchTools::MedianMs(runs, [&] {
        QFile::remove(target);
        BackupCopy::Copy(db.Handle(), target);
    });
    const double checkMs = BenchTools::MedianMs(runs, [&] {
        if (!BackupCopy::Check(target).isEmpty())
            std::fprintf(stderr, "the copy failed its check\n");
    });
    const double plainMs = PlainBackupMs(runs, db.Handle(), target);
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

    const QString restoreFrom = backups.List().constLast().Path;
    const double restoreMs =
        BenchTools::MedianMs(runs, [&] { backups.Restore(restoreFrom, backups.List().size() + 2); });

    Print("Make: copy, flush, integrity_check, rename, rotate", makeMs);
    Print("  of which the copy flushed to the disk", copyMs);
    Print("  of which integrity_check and the four tables", checkMs);
    Print("floor: sqlite3_backup in one step, this process", plainMs);
    Print("floor: sqlite3 shell .backup (process start included)", shellMs);
    std::printf("Make / shell .backup = %.2f\n", shellMs > 0 ? makeMs / shellMs : -1.0);
    Print("'nothing changed' test (header counter, size, mtime)", unchangedMs);
    Print("  alternative: SHA-1 of the whole file", hashMs);
    Print("Restore: check, stage, copy of the current, rename, reopen", restoreMs);
    std::printf("copies made %d, unchanged after the last %s, digest %s\n", made, unchanged ? "yes" : "no",
                digest.toHex().left(12).constData());
    return 0;
}
