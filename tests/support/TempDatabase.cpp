#include "TempDatabase.h"

#include "DBOperations.h"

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
    return query.IsEmpty() ? QVariant() : query.Value(0, 0);
}

int TTempDatabase::Count(const QString& table) {
    return Scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}
