#include "MonkeyLedger.h"

#include <QStringList>
#include <sqlite3.h>

TMonkeyLedger::TMonkeyLedger(const QString& databasePath) : FPath(databasePath) {
    Reopen();
}

// A restore renames a copy over the database: a connection kept open would go on reading the file it replaced.
void TMonkeyLedger::Reopen() {
    // Closing a null handle does nothing, so the first call from the constructor is harmless.
    sqlite3_close(FDb);
    FDb = nullptr;
    // Read-only, so the ledger never changes the file it checks; failing to open ends the process.
    if (sqlite3_open_v2(FPath.toUtf8().constData(), &FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("The monkey cannot open %s: %s", qPrintable(FPath), sqlite3_errmsg(FDb));
    // The program may hold its write lock for a moment while it commits.
    sqlite3_busy_timeout(FDb, 2000);
}

TMonkeyLedger::~TMonkeyLedger() {
    sqlite3_close(FDb);
}

void TMonkeyLedger::ExpectBook(const QString& title, TBeside beside) {
    FBooks.append({title, beside});
}

void TMonkeyLedger::ExpectJournalGone(const QList<qint64>& rowIds) {
    FGone += rowIds;
}

void TMonkeyLedger::DropPending() {
    FBooks.clear();
    FGone.clear();
}

// Runs a one-column query, binding the optional text as ?1 only when it is not null, and returns
// the first row's number or -1 when there is no row; -1 fails both the "< 1" and the "!= 0"
// checks, so a broken query is reported as a failure.
qint64 TMonkeyLedger::Count(const QString& sql, const QString& text) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(FDb, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        qFatal("The monkey's query failed: %s", sqlite3_errmsg(FDb));
    const QByteArray bound = text.toUtf8();
    if (!text.isNull())
        sqlite3_bind_text(stmt, 1, bound.constData(), int(bound.size()), SQLITE_STATIC);
    qint64 count = -1;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int64(stmt, 0);
    else
        qWarning("The monkey's query gave no row: %s", sqlite3_errmsg(FDb));
    sqlite3_finalize(stmt);
    return count;
}

QString TMonkeyLedger::CheckBook(const QString& title, TBeside beside) {
    if (Count(QStringLiteral("SELECT count(*) FROM Books WHERE Title = ?1"), title) < 1)
        return QStringLiteral("saved book \"%1\" is not in Books").arg(title);
    // Counts books with this title whose AuthorID is set yet matches no row of Authors; a null
    // AuthorID passes.
    if (Count(QStringLiteral("SELECT count(*) FROM Books b LEFT JOIN Authors a ON a.ROWID = b.AuthorID WHERE b.Title = "
                             "?1 AND b.AuthorID IS NOT NULL AND a.ROWID IS NULL"),
              title) != 0)
        return QStringLiteral("saved book \"%1\" names an author that is not in Authors").arg(title);
    if (beside == TBeside::JournalEntry && Count(QStringLiteral("SELECT count(*) FROM ReadList JOIN Books ON "
                                                                "ReadList.BookID = Books.ROWID WHERE Books.Title = ?1"),
                                                 title) < 1)
        return QStringLiteral("saved journal entry of \"%1\" is not in ReadList").arg(title);
    if (beside == TBeside::Plan && Count(QStringLiteral("SELECT count(*) FROM WishList JOIN Books ON WishList.BookID = "
                                                        "Books.ROWID WHERE Books.Title = ?1"),
                                         title) < 1)
        return QStringLiteral("saved plan of \"%1\" is not in WishList").arg(title);
    return QString();
}

QStringList TMonkeyLedger::CheckPending() {
    // Reopened first so that a restore which replaced the file since the last check is seen.
    Reopen();
    QStringList failures;
    for (const auto& [title, beside] : std::as_const(FBooks)) {
        ++FBooksChecked;
        if (const QString failure = CheckBook(title, beside); !failure.isEmpty())
            failures << failure;
    }
    for (const qint64 id : std::as_const(FGone)) {
        ++FDeletesChecked;
        // Row ids are integers, so they go into the SQL text instead of being bound.
        if (Count(QStringLiteral("SELECT count(*) FROM ReadList WHERE ROWID = %1").arg(id)) != 0)
            failures << QStringLiteral("deleted journal entry %1 is still in ReadList").arg(id);
    }
    // Cleared even when checks failed, so each failure is reported once.
    DropPending();
    return failures;
}

QString TMonkeyLedger::IntegrityCheck() {
    Reopen();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(FDb, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(FDb));
    QStringList lines;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return lines.join(QLatin1Char('\n'));
}
