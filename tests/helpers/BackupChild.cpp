// A process for the tests to kill with SIGKILL at any moment: it makes copies (checked on their own thread, as the
// program checks them) or restores them in a loop until it dies, as the program would if the power failed.
//   tomelog_backup_child backup DATABASE
//   tomelog_backup_child restore DATABASE COPY_A COPY_B
#include "storage/BackupCheck.h"
#include "storage/Backups.h"
#include "storage/Connection.h"
#include "storage/TomeError.h"

#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool restore = mode == QStringLiteral("restore") && argc == 5;
    if (!restore && !(mode == QStringLiteral("backup") && argc == 3)) {
        std::fputs("usage: tomelog_backup_child backup DATABASE | restore DATABASE COPY_A COPY_B\n", stderr);
        return 2;
    }
    TConnection db;
    db.SetDatabaseName(QString::fromLocal8Bit(argv[2]));
    try {
        db.Open();
        TBackupCheck check;
        TBackups backups(db, &check);
        std::puts("started");
        std::fflush(stdout);
        for (long round = 0;; ++round) {
            if (restore)
                backups.Restore(QString::fromLocal8Bit(argv[3 + round % 2]), 3);
            else
                backups.Start(QStringLiteral("вручную"), 3);
        }
    } catch (const ETomeError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
