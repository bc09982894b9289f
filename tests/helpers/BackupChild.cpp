// A process for the tests to kill with SIGKILL at any moment: it makes copies or restores them in a loop until
// it dies, as the program would if the power failed in the middle.
//   tomelog_backup_child backup DATABASE
//   tomelog_backup_child restore DATABASE COPY_A COPY_B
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
        TBackups backups(db);
        std::puts("started");
        std::fflush(stdout);
        for (long round = 0;; ++round) {
            if (restore)
                backups.Restore(QString::fromLocal8Bit(argv[3 + round % 2]), 3);
            else
                backups.Make(QStringLiteral("вручную"), 3);
        }
    } catch (const ETomeError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
