#pragma once

#include "storage/BackupCheck.h"
#include "storage/Connection.h"
#include "storage/DataSet.h"

// The data module: the one connection of the run, the scratch query that look-ups share and the report title.
class TDM {
public:
    TDM();
    ~TDM();
    static TDM& Instance();
    static bool Exists();

    TConnection DB;
    TDataSet Query;
    // The current report title: the "Title" variable of report templates, set by each export and print.
    QString ReportTitle;
    // Checks the copies made before bulk changes while the user goes on; the end of the run waits for it.
    TBackupCheck BackupCheck;

private:
    static TDM* FInstance;
};
