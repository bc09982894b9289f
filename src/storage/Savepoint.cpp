#include "storage/Savepoint.h"

#include "storage/Connection.h"

namespace {
int gSavepointCounter = 0;
}

TSavepoint::TSavepoint(TConnection& db) : FDb(db), FOwnsTransaction(!db.InTransaction()) {
    // Begin first: a savepoint outside a transaction would start one that its release commits behind our back.
    FDb.StartTransaction();
    FName = QStringLiteral("op%1").arg(++gSavepointCounter);
    FGeneration = FDb.TransactionGeneration();
    try {
        FDb.ExecuteDirect(QStringLiteral("SAVEPOINT ") + FName);
    } catch (...) {
        // No destructor runs for a savepoint that was never made: the transaction it began must not stay open.
        if (FOwnsTransaction) {
            try {
                FDb.Rollback();
            } catch (...) {
                // The failure to report is the one that made the savepoint fail.
            }
        }
        throw;
    }
}

bool TSavepoint::StillOpen() const {
    // An operation that committed on its way has already made its work durable; the savepoint is gone with it.
    return !FDone && FDb.Connected() && FDb.TransactionGeneration() == FGeneration && FDb.InTransaction();
}

void TSavepoint::Release() {
    if (!StillOpen()) {
        FDone = true;
        return;
    }
    FDb.ExecuteDirect(QStringLiteral("RELEASE ") + FName);
    FDone = true;
    if (FOwnsTransaction)
        FDb.CommitRetaining();
}

TSavepoint::~TSavepoint() {
    if (!StillOpen())
        return;
    try {
        if (FOwnsTransaction) {
            FDb.Rollback();
            return;
        }
        FDb.ExecuteDirect(QStringLiteral("ROLLBACK TO ") + FName);
        FDb.ExecuteDirect(QStringLiteral("RELEASE ") + FName);
    } catch (...) {
        // A destructor must not throw; the original failure is already on its way to the handler.
    }
}
