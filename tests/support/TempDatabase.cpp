/*
 * Gives each test its own data module on a database file in a temporary folder. Its helpers read
 * one value either through that module's connection or through a separate read-only SQLite
 * connection.
 */
#include "TempDatabase.h"

#include "storage/DBOperations.h"

#include <sqlite3.h>

TTempDatabase::TTempDatabase(bool withWorkTables) : FDM(std::make_unique<TDM>()) {
    FDM->DB.SetDatabaseName(Path());
    DBOperations::OpenDatabase();
    if (withWorkTables)
        DBOperations::CreateWorkTables();
}

TTempDatabase::~TTempDatabase() = default;

QString TTempDatabase::Path() const {
    return FDir.filePath(QStringLiteral("DB.sqlite"));
}

QVariant TTempDatabase::Scalar(const QString& sql) {
    TDataSet query(FDM->DB);
    query.SetSQL(sql);
    query.Open();
    // Takes the first column of the first row; no rows give an invalid QVariant.
    return query.IsEmpty() ? QVariant() : query.Value(0, 0);
}

int TTempDatabase::Count(const QString& table) {
    return Scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

QVariant TTempDatabase::Committed(const QString& sql) const {
    sqlite3* db = nullptr;
    QVariant value;
    if (sqlite3_open_v2(Path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // Integers come back as qint64, any other non-NULL value, reals included, as its text;
            // NULL, no row, or a failed open or prepare leave the value invalid, which toInt reads
            // as 0.
            if (sqlite3_column_type(statement, 0) == SQLITE_INTEGER)
                value = sqlite3_column_int64(statement, 0);
            else if (sqlite3_column_type(statement, 0) != SQLITE_NULL)
                value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    // Closed even after a failed open, since SQLite may still hand back a handle then.
    sqlite3_close(db);
    return value;
}

int TTempDatabase::CommittedCount(const QString& table) const {
    return Committed(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}
