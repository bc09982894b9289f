#include "storage/Connection.h"

#include "storage/DataSet.h"
#include "storage/TextFunctions.h"
#include "storage/TomeError.h"

#include <QDir>
#include <malloc.h>
#include <sqlite3.h>

namespace {
// Finalizes a statement on every path out of a scope.
struct StatementGuard {
    sqlite3_stmt* stmt;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};
} // namespace

TConnection::~TConnection() {
    Close();
}

namespace {
// SQLite counts every allocation under a process-wide lock unless told otherwise before its first use; the
// program never asks for those counts.
void ConfigureSQLite() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
}
} // namespace

void TConnection::Open() {
    if (FDb)
        return;
    ConfigureSQLite();
    sqlite3* db = nullptr;
    const QByteArray path = FDatabaseName.toUtf8();
    // One thread uses the connection: SQLite's own locking would only cost time.
    const int rc = sqlite3_open_v2(path.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            ErrorText(rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"), FDatabaseName);
        sqlite3_close(db);
        FUnavailableReason =
            message.contains(FDatabaseName) ? message : QStringLiteral("%1: %2").arg(message, FDatabaseName);
        throw EDatabaseError(FUnavailableReason);
    }
    try {
        TextFunctions::Register(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    FDb = db;
    ++FOpenings;
    FUnavailableReason.clear();
    // A lock held for a moment by another program must not fail a save at once.
    sqlite3_busy_timeout(FDb, FBusyTimeoutMs);
    // The windows' SELECTs write some literals in double quotes; keep that accepted whatever the build default.
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);
    ExecRaw("PRAGMA foreign_keys =  on");
    // The grouped and sorted lists build their automatic indexes and sorters in memory instead of temporary
    // files, and a large library stays in the page cache between re-queries; nothing of this reaches the file.
    ExecRaw("PRAGMA temp_store = MEMORY");
    ExecRaw("PRAGMA cache_size = -65536");
}

void TConnection::Close() {
    if (!FDb)
        return;
    // A data set still reading in steps is dropped, not read to its end: the program may be quitting.
    const auto sets = FDataSets;
    for (TDataSet* ds : sets)
        if (ds->Reading())
            ds->Close();
    CloseDataSets();
    sqlite3_close_v2(FDb);
    FTextEncoding = 0;
    FDb = nullptr;
}

void TConnection::ReleaseCache() {
    if (!FDb)
        return;
    sqlite3_db_release_memory(FDb);
    // The freed pages stay with the allocator unless it is asked to return them.
    malloc_trim(0);
}

bool TConnection::TextIsUtf8() {
    if (FTextEncoding == 0) {
        StatementGuard guard{nullptr};
        if (sqlite3_prepare_v2(Handle(), "PRAGMA encoding", -1, &guard.stmt, nullptr) != SQLITE_OK ||
            sqlite3_step(guard.stmt) != SQLITE_ROW)
            RaiseError();
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(guard.stmt, 0));
        FTextEncoding = name && qstrcmp(name, "UTF-8") == 0 ? 1 : 2;
    }
    return FTextEncoding == 1;
}

sqlite3* TConnection::Handle() const {
    // Whoever needs the database says why the user's action cannot be done, not merely that it failed.
    if (!FDb)
        throw EDatabaseError(QStringLiteral("Действие невозможно: нет открытой базы данных.\n%1")
                                 .arg(FUnavailableReason.isEmpty() ? QStringLiteral("База данных не была открыта.")
                                                                   : FUnavailableReason));
    return FDb;
}

QString TConnection::ErrorText(int code, const QString& sqliteMessage, const QString& file) {
    const QString shown =
        file.isEmpty() ? QStringLiteral("базы данных") : QStringLiteral("«%1»").arg(QDir::toNativeSeparators(file));
    QString text;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("База данных занята другой программой; повторите попытку, когда та программа "
                              "закончит работу с ней (%1)")
            .arg(sqliteMessage);
    case SQLITE_FULL:
        text = QStringLiteral("На диске нет места для файла %1: изменение не сохранено");
        break;
    case SQLITE_IOERR:
        text = (code == SQLITE_IOERR_NOMEM) ? QStringLiteral("Не хватило памяти для работы с файлом %1")
                                            : QStringLiteral("Ошибка чтения или записи файла %1: диск недоступен, "
                                                             "переполнен или повреждён");
        break;
    case SQLITE_READONLY:
        text = QStringLiteral("Файл %1 доступен только для чтения: нет прав на запись в него или в его папку");
        break;
    case SQLITE_CANTOPEN:
        text = QStringLiteral("Не удалось открыть файл %1: нет файла, папки или прав на них");
        break;
    case SQLITE_NOTADB:
        text = QStringLiteral("Файл %1 не является базой данных");
        break;
    case SQLITE_CORRUPT:
        text = QStringLiteral("Файл %1 повреждён");
        break;
    case SQLITE_NOMEM:
        text = QStringLiteral("Не хватило памяти для работы с файлом %1");
        break;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        text = QStringLiteral("Нет доступа к файлу %1");
        break;
    default:
        return sqliteMessage;
    }
    return text.arg(shown) + QStringLiteral(" (SQLite: %1)").arg(sqliteMessage);
}

QString TConnection::ErrorText(sqlite3* db) {
    const char* file = sqlite3_db_filename(db, "main");
    return ErrorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)),
                     file ? QString::fromUtf8(file) : QString());
}

void TConnection::RaiseError(const QString& context) const {
    QString message = FDb ? ErrorText(FDb) : QStringLiteral("the database is not open");
    if (!context.isEmpty())
        message += QStringLiteral("\n") + context;
    throw EDatabaseError(message);
}

void TConnection::ExecRaw(const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(Handle(), sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString message = ErrorText(rc, QString::fromUtf8(err ? err : "unknown error"), FDatabaseName);
        sqlite3_free(err);
        throw EDatabaseError(message);
    }
}

bool TConnection::InTransaction() const {
    return FDb && sqlite3_get_autocommit(FDb) == 0;
}

void TConnection::StartTransaction() {
    if (!InTransaction())
        ExecRaw("BEGIN");
}

void TConnection::SetBusyTimeout(int ms) {
    FBusyTimeoutMs = ms;
    if (FDb)
        sqlite3_busy_timeout(FDb, ms);
}

void TConnection::EndTransaction(const char* sql) {
    if (!InTransaction())
        return;
    try {
        ExecRaw(sql);
    } catch (const EDatabaseError&) {
        // A refused COMMIT (another program reads the file) keeps the transaction open; whatever it holds would
        // otherwise be committed by the next save, or seen as stored until the program ends.
        if (InTransaction())
            sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
        ++FGeneration;
        CloseDataSets();
        throw;
    }
}

void TConnection::Commit() {
    FinishReads();
    EndTransaction("COMMIT");
    ++FGeneration;
    CloseDataSets();
}

void TConnection::CommitRetaining() {
    FinishReads();
    EndTransaction("COMMIT");
    ++FGeneration;
}

void TConnection::Rollback() {
    FinishReads();
    if (InTransaction())
        ExecRaw("ROLLBACK");
    ++FGeneration;
    CloseDataSets();
}

quint64 TConnection::ChangeStamp() const {
    // Schema statements change no rows, and the console may run them: its scripts count as well.
    // A reopened file (a restored copy) starts its own count: the openings keep the stamps of two files apart.
    return FDb ? (FOpenings << 40) + quint64(sqlite3_total_changes64(FDb)) + FScripts : 0;
}

qint64 TConnection::LastInsertRowId() const {
    return sqlite3_last_insert_rowid(Handle());
}

sqlite3_stmt* TConnection::Prepare(const char* sql, int bytes, const char** tail) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(Handle(), sql, bytes, &stmt, tail) != SQLITE_OK)
        RaiseError();
    // Reads run without a transaction, so none is left open while the program is idle; the writes of one
    // operation share the transaction that its commit ends.
    if (stmt && !sqlite3_stmt_readonly(stmt)) {
        StatementGuard guard{stmt};
        StartTransaction();
        guard.stmt = nullptr;
    }
    return stmt;
}

void TConnection::StepToEnd(sqlite3_stmt* stmt) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        RaiseError();
}

void TConnection::ExecuteDirect(const QString& sql) {
    FinishReads();
    StatementGuard guard{Prepare(sql.toUtf8())};
    if (guard.stmt)
        StepToEnd(guard.stmt);
}

bool TConnection::ScriptWrites(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    const char* rest = text.constData();
    const char* end = rest + text.size();
    while (rest < end) {
        StatementGuard guard{nullptr};
        const char* tail = nullptr;
        // A statement that names what an earlier one creates cannot be prepared yet: count it as writing.
        if (sqlite3_prepare_v2(Handle(), rest, int(end - rest), &guard.stmt, &tail) != SQLITE_OK)
            return true;
        if (guard.stmt && !sqlite3_stmt_readonly(guard.stmt))
            return true;
        if (!tail || tail == rest)
            break;
        rest = tail;
    }
    return false;
}

void TConnection::ExecuteScript(const QString& sql) {
    // SQLite ends a text at a NUL: the statements after it would never run, and the loop would not advance.
    const qsizetype nul = sql.indexOf(QChar(u'\0'));
    if (nul >= 0)
        throw EDatabaseError(QStringLiteral("Текст запроса содержит нулевой символ (NUL) в позиции %1; "
                                            "запрос не выполнен. Удалите этот символ и повторите.")
                                 .arg(nul + 1));
    FinishReads();
    ++FScripts;
    const QByteArray text = sql.toUtf8();
    const char* rest = text.constData();
    const char* end = rest + text.size();
    while (rest < end) {
        const char* tail = nullptr;
        StatementGuard guard{Prepare(rest, int(end - rest), &tail)};
        // A text that SQLite reads no further ends the script instead of running it for ever.
        if (!tail || tail <= rest)
            break;
        rest = tail;
        if (guard.stmt)
            StepToEnd(guard.stmt);
    }
}

void TConnection::RegisterDataSet(TDataSet* ds) {
    if (!FDataSets.contains(ds))
        FDataSets.append(ds);
}

void TConnection::UnregisterDataSet(TDataSet* ds) {
    FDataSets.removeAll(ds);
}

void TConnection::FinishReads() {
    const auto sets = FDataSets;
    for (TDataSet* ds : sets)
        if (ds->Reading())
            ds->ReadAll();
}

void TConnection::CloseDataSets() {
    const auto sets = FDataSets;
    for (TDataSet* ds : sets)
        ds->CloseKeepingRows();
}
