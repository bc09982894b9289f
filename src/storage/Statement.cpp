/*
 * Wraps one SQLite prepared statement. The constructor prepares the text or throws. Binds copy
 * their values into SQLite, so the caller's buffers need not outlive the call. Step and Run drive
 * execution, and the column readers read the row the last Step stopped on. Every failing SQLite
 * call ends in Raise, which throws EDatabaseError with the connection's current message.
 */
#include "storage/Statement.h"

#include "storage/Connection.h"
#include "storage/TomeError.h"

#include <sqlite3.h>

TStatement::TStatement(sqlite3* db, const QByteArray& sql) : FDb(db) {
    // The byte length is passed, so the text needs no terminator; with no tail pointer, only the
    // first statement of the text is compiled.
    if (sqlite3_prepare_v2(FDb, sql.constData(), int(sql.size()), &FStmt, nullptr) != SQLITE_OK)
        Raise();
}

TStatement::~TStatement() {
    // Finalizing a null statement does nothing.
    sqlite3_finalize(FStmt);
}

void TStatement::Raise() const {
    throw EDatabaseError(TConnection::ErrorText(FDb));
}

void TStatement::BindText(int index, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because bytes dies when
    // this returns.
    if (sqlite3_bind_text(FStmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Raise();
}

void TStatement::BindUtf8(int index, QByteArrayView value) {
    // A null view is still a text: an empty one, as BindText binds an empty QString.
    const char* bytes = value.data() ? value.data() : "";
    if (sqlite3_bind_text(FStmt, index, bytes, int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Raise();
}

void TStatement::BindNull(int index) {
    if (sqlite3_bind_null(FStmt, index) != SQLITE_OK)
        Raise();
}

void TStatement::BindInt(int index, qint64 value) {
    if (sqlite3_bind_int64(FStmt, index, value) != SQLITE_OK)
        Raise();
}

void TStatement::BindDouble(int index, double value) {
    if (sqlite3_bind_double(FStmt, index, value) != SQLITE_OK)
        Raise();
}

bool TStatement::Step() {
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error of a failed step is only kept by the connection until the statement is reset.
    const EDatabaseError error(TConnection::ErrorText(FDb));
    // The message is read before the reset, which makes the statement steppable again after the
    // throw.
    sqlite3_reset(FStmt);
    throw error;
}

void TStatement::Run() {
    while (Step()) {
    }
    // The reset keeps the bound values, so a loop rebinds only what changes for the next row.
    sqlite3_reset(FStmt);
}

qint64 TStatement::Changes() const {
    // The count belongs to the connection: the last INSERT, UPDATE or DELETE finished on FDb, by
    // whichever statement ran it.
    return sqlite3_changes64(FDb);
}

bool TStatement::IsNull(int column) const {
    return sqlite3_column_type(FStmt, column) == SQLITE_NULL;
}

bool TStatement::IsInteger(int column) const {
    return sqlite3_column_type(FStmt, column) == SQLITE_INTEGER;
}

QString TStatement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
    // The length is asked after the text, so it counts the UTF-8 bytes just produced.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(FStmt, column)) : QString();
}

QByteArrayView TStatement::Utf8(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
    // The view points into SQLite's own buffer; it is invalid after the next step, reset or
    // finalize.
    return text ? QByteArrayView(text, sqlite3_column_bytes(FStmt, column)) : QByteArrayView();
}

qint64 TStatement::Bytes(int column) const {
    return sqlite3_column_bytes(FStmt, column);
}

qint64 TStatement::Int(int column) const {
    return sqlite3_column_int64(FStmt, column);
}

double TStatement::Double(int column) const {
    return sqlite3_column_double(FStmt, column);
}
