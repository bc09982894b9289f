#pragma once

#include <QString>

class TConnection;

// Makes one user operation atomic inside the open transaction: unless Release() is reached, the destructor
// rolls the work back to the savepoint, so an exception leaves nothing half-done for a later commit.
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
    bool FDone = false;
};
