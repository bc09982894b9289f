#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement, finalized with its owner. Values are bound to its parameters, never spliced into its text,
// so a loop over many rows parses the text once and holds one row at a time.
class TStatement {
public:
    // Throws EDatabaseError with SQLite's message when the text does not prepare.
    TStatement(sqlite3* db, const QByteArray& sql);
    ~TStatement();
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    // Parameters are numbered from 1, as SQLite counts them.
    void BindText(int index, const QString& value);
    // Text already in UTF-8, copied by SQLite.
    void BindUtf8(int index, QByteArrayView value);
    void BindNull(int index);
    void BindInt(int index, qint64 value);
    void BindDouble(int index, double value);

    // True with a row to read, false when the statement has run to its end; throws on a failure.
    bool Step();
    // Runs a statement that returns no rows and makes it ready for the next values.
    void Run();
    // Rows that the last run changed (for an INSERT OR IGNORE: 0 when the row was ignored).
    qint64 Changes() const;

    // Columns are numbered from 0.
    bool IsNull(int column) const;
    bool IsInteger(int column) const;
    // NULL reads as an empty text.
    QString Text(int column) const;
    // The column's text as SQLite holds it in UTF-8, valid until the next step; NULL reads as empty.
    QByteArrayView Utf8(int column) const;
    // The length in bytes of a text or blob value as it is held, without reading it as a text.
    qint64 Bytes(int column) const;
    qint64 Int(int column) const;
    double Double(int column) const;

private:
    [[noreturn]] void Raise() const;

    sqlite3* FDb;
    sqlite3_stmt* FStmt = nullptr;
};
