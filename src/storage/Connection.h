#pragma once

#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;
class TDataSet;

// The program's one SQLite connection. Reads run on their own; the first statement that writes begins the
// transaction that the caller's commit ends, so nothing holds a lock on the file while the program waits for the
// user. A full commit closes every data set of the connection, commit-retaining keeps them open. A commit that
// fails rolls the whole transaction back: nothing refused stays pending for a later, unrelated commit.
class TConnection {
public:
    TConnection() = default;
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    void SetDatabaseName(const QString& path) { FDatabaseName = path; }
    const QString& DatabaseName() const { return FDatabaseName; }

    // Opens (creating when absent) the file and switches foreign keys on.
    void Open();
    void Close();
    bool Connected() const { return FDb != nullptr; }
    // Why there is no connection, for windows that cannot act without one; empty while connected or never tried.
    const QString& UnavailableReason() const { return FUnavailableReason; }
    void SetUnavailableReason(const QString& reason) { FUnavailableReason = reason; }

    // Runs only the first statement of the text; one that writes begins the transaction first.
    void ExecuteDirect(const QString& sql);
    // Runs every statement of the text in turn (the SQL console needs this).
    void ExecuteScript(const QString& sql);
    // Whether any statement of the text may change the database (one that cannot be prepared yet counts as such).
    bool ScriptWrites(const QString& sql);

    void StartTransaction();
    bool InTransaction() const;
    void Commit();
    void CommitRetaining();
    void Rollback();
    // Increases with every commit or rollback, so a savepoint can tell that its transaction has ended.
    quint64 TransactionGeneration() const { return FGeneration; }

    qint64 LastInsertRowId() const;
    // Changes whenever a statement on this connection may have changed rows, so a data set can tell that
    // its kept rows are still current and skip a re-query.
    quint64 ChangeStamp() const;
    sqlite3* Handle() const;
    // Gives the memory of SQLite's page cache back to the system; the file's pages stay in the system's cache, so
    // the next read of them costs little.
    void ReleaseCache();
    // Whether the file keeps its text as UTF-8 (files can be UTF-16); read once per opening.
    bool TextIsUtf8();

    // Data sets still reading in steps read their rest first, so that no write or end of the transaction
    // changes rows under a statement that is still being read.
    void FinishReads();

    void RegisterDataSet(TDataSet* ds);
    void UnregisterDataSet(TDataSet* ds);

    // Prepares the first statement of sql; the caller finalizes. A statement that writes begins the transaction.
    sqlite3_stmt* Prepare(const QByteArray& sql) { return Prepare(sql.constData(), int(sql.size()), nullptr); }
    sqlite3_stmt* Prepare(const char* sql, int bytes, const char** tail);
    [[noreturn]] void RaiseError(const QString& context = QString()) const;
    // How long a statement waits for another program's lock before it fails.
    static constexpr int BusyTimeoutMs = 3000;
    void SetBusyTimeout(int ms);
    // SQLite's message, in plain Russian words naming the file when the cause lies outside the SQL (another program
    // holds the database, the disk is full, the file is read-only, damaged or no database); SQLite's own text
    // follows in brackets. A fault in the SQL keeps SQLite's text alone.
    static QString ErrorText(int code, const QString& sqliteMessage, const QString& file = QString());
    // The same for the last failure on the connection.
    static QString ErrorText(sqlite3* db);

private:
    void ExecRaw(const char* sql);
    void EndTransaction(const char* sql);
    void CloseDataSets();
    void StepToEnd(sqlite3_stmt* stmt);

    QString FDatabaseName;
    QString FUnavailableReason;
    sqlite3* FDb = nullptr;
    // 0 until read, then 1 for UTF-8 and 2 for another encoding.
    int FTextEncoding = 0;
    QList<TDataSet*> FDataSets;
    quint64 FGeneration = 0;
    quint64 FScripts = 0;
    quint64 FOpenings = 0;
    int FBusyTimeoutMs = BusyTimeoutMs;
};
