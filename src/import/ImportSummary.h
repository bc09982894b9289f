#pragma once

#include "import/SheetImport.h"

#include <QString>

struct TDatabaseImportResult;

// The line the import window shows when an import has ended: what was added and what the library already had.
namespace ImportSummary {

QString OfDatabase(const TDatabaseImportResult& result);
QString OfSheet(const TSheetImport::TResult& result);
// Why a sheet import found nothing to import (TSheetImport::TResult::Empty).
QString NothingInSheet(const QString& path, const TSheetImport::TResult& result);

} // namespace ImportSummary
