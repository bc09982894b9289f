#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TImportProgress;

// A spreadsheet import from start to end: the first sheet staged through the mask, the staged rows confirmed by
// the user, then the authors and books the library lacks added and committed. Everything runs in one savepoint:
// a failure or a cancelled preview leaves the library as it was.
class TSheetImport {
public:
    struct TResult {
        bool Imported = false;
        int RowsStaged = 0;
        int AuthorsAdded = 0;
        int BooksAdded = 0;
        // Nothing to import: no row from the start row on holds a value in the mask's columns.
        bool Empty = false;
        int StartRow = 0;
        // The sheet's last row with a value (1-based), 0 for an empty sheet.
        int LastRow = 0;
        // Rows left out for a value over its bound; the first few named (TSheetStaging).
        int RowsRefused = 0;
        QStringList RefusedNamed;
    };
    // Shows the staged rows; true to import them.
    using TConfirm = std::function<bool()>;

    TSheetImport(TImportProgress& progress, TConfirm confirm) : FProgress(progress), FConfirm(std::move(confirm)) {}

    TResult Run(const QString& path, const QString& mask, const QString& startRow);

private:
    TImportProgress& FProgress;
    TConfirm FConfirm;
};
