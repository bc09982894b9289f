#pragma once

#include "formats/spreadsheet/ImportMask.h"

#include <QString>
#include <QStringList>
#include <functional>

class TConnection;
class TWorkbook;

// Puts the rows of a workbook's first sheet into the staging table Lists_move, through the columns of a mask:
// from the start row to the last row that holds a value, the title as text (an empty cell gives an empty
// title), the other fields as text or NULL when empty. Rows equal in title and all three name parts collapse
// into one by the table's unique key (INSERT OR IGNORE). Lists_move is emptied first, unless no row is read at
// all: then nothing is touched. The work runs in a savepoint of its own inside the caller's transaction, and
// nothing is committed. A row with a value longer than its bound (SheetLimits::MaxNameBytes, MaxCommentBytes for
// the comment) is not staged and its text is never read: it is counted and the first few are named.
class TSheetStaging {
public:
    // Rows read so far and rows to read, every ProgressRows rows and once at the end.
    using TProgress = std::function<void(int done, int total)>;
    struct TResult {
        int RowsRead = 0;
        int RowsStaged = 0;
        // Rows read with a value in at least one column of the mask.
        int RowsWithValues = 0;
        // The sheet's last row that holds a value (1-based), 0 when the sheet is empty.
        int LastRow = 0;
        // Rows left out for a value over its bound, and the first RefusedNamedMax of them named: the line, the
        // column and the value's length.
        int RowsRefused = 0;
        QStringList RefusedNamed;
    };
    static constexpr int RefusedNamedMax = 5;
    static constexpr int ProgressRows = 2000;

    explicit TSheetStaging(TConnection& db) : FDb(db) {}

    // The 1-based start row from its text as typed; throws ESpreadsheetError when it is not a whole number from 1
    // on. A number past any sheet's end is kept: it reads nothing.
    static int StartRow(const QString& text);

    TResult Stage(const TWorkbook& book, const TImportMask& mask, int startRow, const TProgress& progress = {}) const;
    // The same, giving back each row's memory once it is staged, so that the sheet and the staged rows are not
    // both held whole; the book reads as empty afterwards.
    TResult StageAndRelease(TWorkbook& book, const TImportMask& mask, int startRow,
                            const TProgress& progress = {}) const;

private:
    TResult Run(const TWorkbook& book, TWorkbook* release, const TImportMask& mask, int startRow,
                const TProgress& progress) const;
    // Why the row cannot be staged, empty when it can.
    static QString Refusal(const TWorkbook& book, const QList<TImportMask::TField>& columns, int row);

    TConnection& FDb;
};
