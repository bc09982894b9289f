#pragma once

#include <QString>

// A row of an export left out of the import, with its line in the file and why, for the summary.
struct TrackerSkipRec {
    int Line = 0;
    QString Title;
    QString Reason;
};
