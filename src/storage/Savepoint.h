#pragma once

#include <QString>

class TConnection;

// Makes one user operation atomic: unless Release() is reached, the destructor rolls the work back to where it
// started, so an exception leaves nothing half-done for a later commit. A savepoint that began the transaction
// is the whole operation: its release commits (and a refused commit rolls everything back), its failure rolls the
// transaction back, so no transaction outlives the operation.
class TSavepoint {
public:
    explicit TSavepoint(TConnection& db);
    ~TSavepoint();
    TSavepoint(const TSavepoint&) = delete;
    TSavepoint& operator=(const TSavepoint&) = delete;

    void Release();

private:
    bool StillOpen() const;

    TConnection& FDb;
    QString FName;
    quint64 FGeneration;
    bool FOwnsTransaction;
    bool FDone = false;
};
