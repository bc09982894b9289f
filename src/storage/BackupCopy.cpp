/*
 * Makes, checks and flushes backup copies of the SQLite database, each file through a connection
 * of its own that TFileHandle closes on every exit. Copy and CopyFile both go through CopyInto. It
 * refuses an existing target, copies in steps with bounded waits on locks, and removes a partly
 * written target before throwing EBackupError. Check returns a problem text instead of throwing,
 * Contents reads the counts of books and journal rows, and SyncFile and SyncFolder push a file or
 * a folder's entries to disk with fsync.
 */
#include "storage/BackupCopy.h"

#include "storage/Connection.h"
#include "storage/RegularFile.h"
#include "storage/SystemErrorText.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace BackupCopy {

namespace {

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A connection of its own to one file, closed on every path out.
class TFileHandle {
public:
    TFileHandle(const QString& path, int flags) {
        // NOMUTEX skips SQLite's per-connection locking, since the handle is used by one thread
        // only. The open's code is kept even when the open fails.
        FCode = sqlite3_open_v2(path.toUtf8().constData(), &FDb, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    // Runs whether or not the open succeeded, because a failed open may still leave a handle
    // behind.
    ~TFileHandle() { sqlite3_close_v2(FDb); }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    bool Opened() const { return FCode == SQLITE_OK; }
    int Code() const { return FCode; }
    sqlite3* Db() const { return FDb; }
    // A null handle means SQLite could not allocate one, so there is no message to ask it for.
    QString Error() const { return FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QStringLiteral("out of memory"); }

private:
    sqlite3* FDb = nullptr;
    int FCode = SQLITE_OK;
};

struct TStatementGuard {
    sqlite3_stmt* Stmt = nullptr;
    ~TStatementGuard() { sqlite3_finalize(Stmt); }
};

// The first column of every row of sql; the code of the failure, if any, in code.
QStringList Column(sqlite3* db, const char* sql, int& code) {
    TStatementGuard guard;
    QStringList values;
    code = sqlite3_prepare_v2(db, sql, -1, &guard.Stmt, nullptr);
    if (code != SQLITE_OK)
        return values;
    while ((code = sqlite3_step(guard.Stmt)) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(guard.Stmt, 0)));
    // A finished query reads as success. A query that stopped on an error keeps its code, and the
    // rows read before the error are still returned.
    if (code == SQLITE_DONE)
        code = SQLITE_OK;
    return values;
}

[[noreturn]] void Fail(const QString& target, const QString& cause) {
    // The partly written target is removed before the throw, so a failed copy leaves no file that
    // could pass for a backup.
    QFile::remove(target);
    throw EBackupError(QStringLiteral("Резервная копия «%1» не сделана: %2").arg(Shown(target), cause));
}

void CopyInto(sqlite3* source, const QString& target, const std::function<void(int, int)>& progress, Flush flush) {
    // An existing file is never overwritten. This throws without calling Fail, so that file stays.
    if (QFileInfo::exists(target))
        throw EBackupError(QStringLiteral("Резервная копия «%1» не сделана: такой файл уже есть").arg(Shown(target)));
    int code = SQLITE_OK;
    QString cause;
    {
        // The copy's handle lives only inside this block. The target is therefore closed before
        // Fail removes it or SyncFile reopens it.
        TFileHandle copy(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!copy.Opened())
            Fail(target, TConnection::ErrorText(copy.Code(), copy.Error(), target));
        sqlite3_backup* backup = sqlite3_backup_init(copy.Db(), "main", source, "main");
        if (!backup)
            Fail(target, TConnection::ErrorText(sqlite3_errcode(copy.Db()), copy.Error(), target));
        // Another program's lock is waited for as long as the connection's own statements wait, not for ever.
        int busyWaits = TConnection::BusyTimeoutMs / 20;
        // Each step copies up to PagesPerStep pages. OK means pages remain and DONE means all are
        // copied. BUSY or LOCKED retries after 20 ms while waits remain, and any other code ends
        // the loop. The waits are counted over the whole copy, not per lock: a timeout of 5000 ms
        // would allow 250 retries in all.
        do {
            code = sqlite3_backup_step(backup, PagesPerStep);
            // Gets the pages still to copy and the total. For a 1000-page file and 100-page steps,
            // the first call gets 900 and 1000.
            if (progress && (code == SQLITE_OK || code == SQLITE_DONE))
                progress(sqlite3_backup_remaining(backup), sqlite3_backup_pagecount(backup));
            if ((code == SQLITE_BUSY || code == SQLITE_LOCKED) && busyWaits-- > 0)
                sqlite3_sleep(20);
            else if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
                break;
        } while (code == SQLITE_OK || code == SQLITE_BUSY || code == SQLITE_LOCKED);
        // Finish frees the backup object whatever happened. The step's last code, not finish's,
        // decides the outcome.
        sqlite3_backup_finish(backup);
        if (code != SQLITE_DONE) {
            // A failure on the reading side shows on the source, one on the writing side on the copy.
            const int copyCode = sqlite3_errcode(copy.Db());
            cause = copyCode != SQLITE_OK ? TConnection::ErrorText(copyCode, copy.Error(), target)
                                          : TConnection::ErrorText(source);
        }
    }
    if (code != SQLITE_DONE)
        Fail(target, cause);
    // No sync is done here, so the copy may not yet be on disk when this returns.
    if (flush == Flush::Later)
        return;
    // A sync failure goes through Fail, so a copy that may not have reached the disk is removed as
    // well.
    try {
        SyncFile(target);
    } catch (const EBackupError& e) {
        Fail(target, e.message());
    }
}

} // namespace

void Copy(sqlite3* source, const QString& target, const std::function<void(int, int)>& progress, Flush flush) {
    CopyInto(source, target, progress, flush);
}

void CopyFile(const QString& source, const QString& target) {
    // The source gets a read-only connection of its own, and a failure to open it throws before
    // any target exists.
    TFileHandle from(source, SQLITE_OPEN_READONLY);
    if (!from.Opened())
        throw EBackupError(TConnection::ErrorText(from.Code(), from.Error(), source));
    CopyInto(from.Db(), target, {}, Flush::Now);
}

// Tests in order: presence, RegularFile's refusal, opening, integrity_check, then the four tables.
// It returns the first problem's text, or an empty text when every test passes.
QString Check(const QString& path) {
    const QString shown = Shown(path);
    if (!QFileInfo::exists(path))
        return QStringLiteral("Файла «%1» нет").arg(shown);
    if (const QString refusal = RegularFile::Refusal(path); !refusal.isEmpty())
        return RegularFile::RefusalText(path, refusal);
    TFileHandle file(path, SQLITE_OPEN_READONLY);
    if (!file.Opened())
        return TConnection::ErrorText(file.Code(), file.Error(), path);
    int code = SQLITE_OK;
    const QStringList problems = Column(file.Db(), "PRAGMA integrity_check", code);
    if (code != SQLITE_OK)
        return QStringLiteral("Файл «%1» не годится как резервная копия: %2")
            .arg(shown, TConnection::ErrorText(code, file.Error(), path));
    // A sound file gives the single row "ok"; otherwise there is one row per problem, and only the
    // first is shown.
    if (problems != QStringList{QStringLiteral("ok")})
        return QStringLiteral("Файл «%1» повреждён: %2").arg(shown, problems.value(0));
    const QStringList tables = Column(file.Db(),
                                      "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN "
                                      "('Authors', 'Books', 'ReadList', 'WishList') ORDER BY name",
                                      code);
    // The IN list and the type filter allow at most four names, so four means every required table
    // is present.
    if (code != SQLITE_OK || tables.size() != 4)
        return QStringLiteral("Файл «%1» — не база данных Tomelog: в нём нет таблиц авторов, книг, журнала и планов")
            .arg(shown);
    return {};
}

TContents Contents(const QString& path) {
    TFileHandle file(path, SQLITE_OPEN_READONLY);
    int code = file.Code();
    TContents contents;
    // The journal is counted only after the book count succeeds. code keeps the first failure,
    // whether from opening or from a query, for the message.
    if (code == SQLITE_OK) {
        const QStringList books = Column(file.Db(), "SELECT count(*) FROM Books", code);
        if (code == SQLITE_OK) {
            const QStringList journal = Column(file.Db(), "SELECT count(*) FROM ReadList", code);
            // count(*) yields one row. An empty list would still give 0 through value(0).
            contents.Books = books.value(0).toLongLong();
            contents.Journal = journal.value(0).toLongLong();
        }
    }
    if (code != SQLITE_OK)
        throw EBackupError(QStringLiteral("Резервная копия «%1» не прочитана: %2")
                               .arg(Shown(path), TConnection::ErrorText(code, file.Error(), path)));
    return contents;
}

namespace {
void Sync(const QString& path, int flags) {
    // O_CLOEXEC keeps the descriptor out of any child process started meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // errno is saved before close, which could change it.
        const int saved = errno;
        if (fd >= 0)
            ::close(fd);
        throw EBackupError(
            QStringLiteral("Запись «%1» на диск не завершена: %2").arg(Shown(path), SystemErrorText::Errno(saved)));
    }
    ::close(fd);
}
} // namespace

void SyncFile(const QString& path) {
    Sync(path, O_RDONLY);
}

void SyncFolder(const QString& folder) {
    // Syncing the folder records its entries on disk, such as a rename or a newly created file in
    // it, and not only a file's bytes.
    Sync(folder, O_RDONLY | O_DIRECTORY);
}

} // namespace BackupCopy
