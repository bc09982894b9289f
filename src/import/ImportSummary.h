#pragma once

#include "import/SheetImport.h"
#include "import/TrackerImport.h"

#include <QString>

struct TDatabaseImportResult;

// The line the import window shows when an import has ended: what was added and what the library already had.
namespace ImportSummary {

QString OfDatabase(const TDatabaseImportResult& result);
QString OfSheet(const TSheetImport::TResult& result);
// Why a sheet import found nothing to import (TSheetImport::TResult::Empty).
QString NothingInSheet(const QString& path, const TSheetImport::TResult& result);
QString OfTracker(const TTrackerImport::TResult& result);
// Why an export gave nothing to import.
QString NothingInTracker(const QString& path, const TTrackerImport::TResult& result);
// Every skipped row of an export, one a line: its line in the file, its title and why.
QString SkippedRows(const QString& path, const TTrackerImport::TResult& result);

} // namespace ImportSummary
