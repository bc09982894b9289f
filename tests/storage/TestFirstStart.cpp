#include "TestRegistry.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sqlite3.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The file calls SQLite makes while it creates a database; the one numbered gCutAt kills the process before it
// happens, as a kill -9 or a power cut would at that moment.
int gCalls = 0;
int gCutAt = 0;

void Count() {
    if (++gCalls == gCutAt)
        kill(getpid(), SIGKILL);
}

sqlite3_syscall_ptr gOpen, gClose, gWrite, gPwrite, gPwrite64, gTruncate, gUnlink;

int CutOpen(const char* path, int flags, int mode) {
    Count();
    return reinterpret_cast<int (*)(const char*, int, int)>(gOpen)(path, flags, mode);
}
int CutClose(int fd) {
    Count();
    return reinterpret_cast<int (*)(int)>(gClose)(fd);
}
ssize_t CutWrite(int fd, const void* data, size_t bytes) {
    Count();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(gWrite)(fd, data, bytes);
}
ssize_t CutPwrite(int fd, const void* data, size_t bytes, off_t at) {
    Count();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(gPwrite)(fd, data, bytes, at);
}
ssize_t CutPwrite64(int fd, const void* data, size_t bytes, off_t at) {
    Count();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(gPwrite64)(fd, data, bytes, at);
}
int CutTruncate(int fd, off_t size) {
    Count();
    return reinterpret_cast<int (*)(int, off_t)>(gTruncate)(fd, size);
}
int CutUnlink(const char* path) {
    Count();
    return reinterpret_cast<int (*)(const char*)>(gUnlink)(path);
}

void Replace(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr& original, void* replacement) {
    original = vfs->xGetSystemCall(vfs, name);
    if (original)
        vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(replacement));
}

void CutAt(int call) {
    gCalls = 0;
    gCutAt = call;
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    Replace(vfs, "open", gOpen, reinterpret_cast<void*>(CutOpen));
    Replace(vfs, "close", gClose, reinterpret_cast<void*>(CutClose));
    Replace(vfs, "write", gWrite, reinterpret_cast<void*>(CutWrite));
    Replace(vfs, "pwrite", gPwrite, reinterpret_cast<void*>(CutPwrite));
    Replace(vfs, "pwrite64", gPwrite64, reinterpret_cast<void*>(CutPwrite64));
    Replace(vfs, "ftruncate", gTruncate, reinterpret_cast<void*>(CutTruncate));
    Replace(vfs, "unlink", gUnlink, reinterpret_cast<void*>(CutUnlink));
}

// A first start in a child process, killed before its file call number call; true when it was killed.
bool CutFirstStart(const QString& path, int call) {
    const pid_t child = fork();
    if (child == 0) {
        CutAt(call);
        int code = 0;
        {
            TDM dm;
            dm.DB.SetDatabaseName(path);
            try {
                DBOperations::OpenDatabase();
            } catch (...) {
                code = 2;
            }
        }
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qWarning("the first start failed without being cut (status %d)", status);
    return false;
}

// The program's four tables, read by a connection of another program; -1 when the file does not open. Read-write,
// as the program opens it: a kill during a later write leaves a journal that the next opening plays back.
int OwnTables(const QString& path) {
    sqlite3* db = nullptr;
    int tables = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('Authors', "
                               "'Books', 'ReadList', 'WishList')",
                               -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            tables = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return tables;
}

} // namespace

// A first start cut short while it creates the database leaves no file or a whole empty library, and the next
// start opens it.
class TestFirstStart : public QObject {
    Q_OBJECT

private slots:
    void killAtEveryFileCall() {
        int cuts = 0;
        for (int call = 1; call < 1000; ++call) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("DB.sqlite"));
            const bool cut = CutFirstStart(path, call);
            if (QFile::exists(path))
                QVERIFY2(OwnTables(path) == 4, qPrintable(QStringLiteral("cut at file call %1").arg(call)));
            TDM dm;
            dm.DB.SetDatabaseName(path);
            try {
                DBOperations::OpenDatabase();
            } catch (const std::exception& e) {
                QFAIL(qPrintable(QStringLiteral("cut at file call %1, the next start: %2")
                                     .arg(call)
                                     .arg(QString::fromUtf8(e.what()))));
            }
            dm.DB.Close();
            QCOMPARE(OwnTables(path), 4);
            if (!cut)
                break;
            ++cuts;
        }
        // The creation made file calls to cut, and ended whole once no cut came.
        QVERIFY(cuts > 3);
        QVERIFY(cuts < 999);
    }

    // What a cut start left beside the database (its half-made file and that file's journal) is made anew.
    void leftoversOfACutStart() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("DB.sqlite"));
        for (const QString& name : {path + QStringLiteral(".new"), path + QStringLiteral(".new-journal")}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a database");
        }
        TDM dm;
        dm.DB.SetDatabaseName(path);
        DBOperations::OpenDatabase();
        dm.DB.Close();
        QCOMPARE(OwnTables(path), 4);
        QVERIFY(!QFile::exists(path + QStringLiteral(".new")));
        QVERIFY(!QFile::exists(path + QStringLiteral(".new-journal")));
    }
};

TOMELOG_REGISTER_TEST(TestFirstStart)
#include "TestFirstStart.moc"
