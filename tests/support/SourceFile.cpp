/*
 * Opens its own SQLite connection on a file and inserts rows into the program's tables through
 * bound parameters, optionally creating the schema first. Every insert helper goes through Insert,
 * which prepares one statement, binds values by position from 1 and returns the new rowid or -1.
 */
#include "SourceFile.h"

#include <sqlite3.h>

namespace {
// Authors and Books have explicit ROWID keys and UNIQUE name and title constraints; SQLite treats
// NULLs as distinct there, so two authors with the same last name and NULL first and middle names
// both insert.
const char* const Schema =
    "CREATE TABLE Authors (ROWID INTEGER PRIMARY KEY, LName CHAR NOT NULL,FName CHAR, PName CHAR, "
    "UNIQUE(LName,FName,PName));"
    "CREATE UNIQUE INDEX id_a ON Authors(ROWID);"
    "CREATE TABLE Books (ROWID INTEGER PRIMARY KEY, Title CHAR NOT NULL,AuthorID INTEGER REFERENCES "
    "Authors(ROWID) ON DELETE CASCADE,Rating CHAR, Comment CHAR, UNIQUE(Title, AuthorID));"
    "CREATE UNIQUE INDEX id_B ON Books(ROWID);"
    "CREATE TABLE ReadList (BookID INTEGER REFERENCES Books(ROWID) ON DELETE CASCADE, StartDate REAL, EndDate "
    "REAL);"
    "CREATE TABLE WishList (BookID INTEGER REFERENCES Books(ROWID) ON DELETE CASCADE, WLName CHAR, AddDate REAL "
    "DEFAULT(julianday('now')), UNIQUE(BookID, WLName));";

// The binding follows the variant's stored type; anything not matched, such as a QString or a
// bool, goes in as its text, so true is stored as "true". SQLITE_TRANSIENT makes SQLite copy the
// bytes of the temporaries.
void Bind(sqlite3_stmt* stmt, int index, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        sqlite3_bind_null(stmt, index);
    else if (value.typeId() == QMetaType::Double)
        sqlite3_bind_double(stmt, index, value.toDouble());
    else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        sqlite3_bind_int64(stmt, index, value.toLongLong());
    else if (value.typeId() == QMetaType::QByteArray)
        sqlite3_bind_blob(stmt, index, value.toByteArray().constData(), int(value.toByteArray().size()),
                          SQLITE_TRANSIENT);
    else
        sqlite3_bind_text(stmt, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
}
} // namespace

TSourceFile::TSourceFile(const QString& path, bool withSchema) {
    sqlite3_open_v2(path.toUtf8().constData(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (withSchema)
        Exec(QString::fromLatin1(Schema));
}

TSourceFile::~TSourceFile() {
    Close();
}

void TSourceFile::Close() {
    sqlite3_close(FDb);
    FDb = nullptr;
}

QString TSourceFile::Error() const {
    return FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QStringLiteral("closed");
}

bool TSourceFile::Exec(const QString& sql) {
    // sqlite3_exec runs the statements in order and stops at the first that fails, leaving the
    // earlier ones done.
    return sqlite3_exec(FDb, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

qint64 TSourceFile::Insert(const char* sql, const QVariantList& values) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(FDb, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    for (int i = 0; i < values.size(); ++i)
        Bind(stmt, i + 1, values.at(i));
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    // A failed step, such as a UNIQUE violation, returns -1 rather than the previous insert's
    // rowid.
    return done ? sqlite3_last_insert_rowid(FDb) : -1;
}

qint64 TSourceFile::Author(const QVariant& lname, const QVariant& fname, const QVariant& pname) {
    return Insert("INSERT INTO Authors (LName, FName, PName) VALUES (?,?,?)", {lname, fname, pname});
}

qint64 TSourceFile::Book(const QVariant& title, const QVariant& authorId, const QVariant& rating,
                         const QVariant& comment) {
    return Insert("INSERT INTO Books (Title, AuthorID, Rating, Comment) VALUES (?,?,?,?)",
                  {title, authorId, rating, comment});
}

qint64 TSourceFile::Plan(const QVariant& bookId, const QVariant& wishList, const QVariant& addDate) {
    // An omitted addDate binds NULL explicitly, so the column's julianday('now') default does not
    // apply.
    return Insert("INSERT INTO WishList (BookID, WLName, AddDate) VALUES (?,?,?)", {bookId, wishList, addDate});
}

qint64 TSourceFile::Entry(const QVariant& bookId, const QVariant& start, const QVariant& end) {
    return Insert("INSERT INTO ReadList (BookID, StartDate, EndDate) VALUES (?,?,?)", {bookId, start, end});
}
