#include "storage/DM.h"

#include "storage/TomeError.h"

TDM* TDM::FInstance = nullptr;

TDM::TDM() : Query(DB, QStringLiteral("DM")) {
    FInstance = this;
}

TDM::~TDM() {
    // A copy half-way between its check and its rename would be lost to the next start's clean-up.
    BackupCheck.Wait();
    Query.Close();
    DB.Close();
    if (FInstance == this)
        FInstance = nullptr;
}

TDM& TDM::Instance() {
    if (!FInstance)
        throw ETomeError(QStringLiteral("The data module has not been created"));
    return *FInstance;
}

bool TDM::Exists() {
    return FInstance != nullptr;
}
