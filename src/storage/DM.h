#pragma once

#include "storage/Connection.h"
#include "storage/DataSet.h"

// The data module: the one connection of the run and the scratch query that look-ups share.
class TDM {
public:
    TDM();
    ~TDM();
    static TDM& Instance();
    static bool Exists();

    TConnection DB;
    TDataSet Query;

private:
    static TDM* FInstance;
};
