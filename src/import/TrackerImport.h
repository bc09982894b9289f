#pragma once

#include "formats/tracker/TrackerMapping.h"
#include "storage/TrackerStaging.h"

#include <QString>
#include <functional>

class TImportProgress;

// An import of a reading service's export from start to end: the file read and mapped, the rows staged, shown and
// thinned by the user, then merged and committed. Everything runs in one savepoint: a failure or a cancelled
// preview leaves the library as it was.
class TTrackerImport {
public:
    struct TResult {
        bool Imported = false;
        TrackerMapping::TKind Kind = TrackerMapping::TKind::Goodreads;
        TTrackerStaging::TCounts Added;
        QList<TrackerSkipRec> Skipped;
        // No row to import: the file has a header only, or every row was skipped.
        bool Empty = false;
    };
    // Shows the staged rows; true to import what is left of them.
    using TConfirm = std::function<bool(TTrackerStaging&)>;

    TTrackerImport(TImportProgress& progress, TConfirm confirm) : FProgress(progress), FConfirm(std::move(confirm)) {}

    TResult Run(const QString& path);

private:
    TImportProgress& FProgress;
    TConfirm FConfirm;
};
