#pragma once

#include "storage/DM.h"

#include <QTemporaryDir>
#include <memory>

// A data module on a fresh database file in a temporary folder, with the schema created as at a first start.
class TTempDatabase {
public:
    explicit TTempDatabase(bool withWorkTables = false);
    ~TTempDatabase();

    TDM& DM() { return *FDM; }
    TConnection& DB() { return FDM->DB; }
    QString Path() const;
    QString Folder() const { return FDir.path(); }

    // A single value of a SELECT, for checking what the database holds.
    QVariant Scalar(const QString& sql);
    int Count(const QString& table);
    // The same, read through a second connection: what it sees was committed. The windows' queries stay open.
    QVariant Committed(const QString& sql) const;
    int CommittedCount(const QString& table) const;

private:
    QTemporaryDir FDir;
    std::unique_ptr<TDM> FDM;
};
