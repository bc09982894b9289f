/*
 * Runs a spreadsheet import as a six-step progress sequence. The workbook is opened, and its first
 * sheet is staged through the mask under one savepoint. The user confirms the staged rows, then
 * the authors and books the library lacks are inserted set-wise and the connection is committed.
 * Every early return leaves the savepoint unreleased and skips the commit.
 */
#include "import/SheetImport.h"

#include "formats/spreadsheet/ImportMask.h"
#include "formats/spreadsheet/SheetStaging.h"
#include "formats/spreadsheet/Workbook.h"
#include "import/ImportProgress.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/Savepoint.h"

namespace {
// Counts the rows of a table on the shared connection. Run returns the difference of counts taken
// before and after the inserts.
int Count(const QString& table) {
    TDataSet query(TDM::Instance().DB);
    query.SetSQL(QStringLiteral("SELECT count(*) FROM ") + table);
    query.Open();
    return query.Value(0, 0).toInt();
}
} // namespace

TSheetImport::TResult TSheetImport::Run(const QString& path, const QString& mask, const QString& startRow) {
    TResult result;
    FProgress.Show(6);
    FProgress.SetStatus(QStringLiteral("Открытие файла"));
    const int start = TSheetStaging::StartRow(startRow);
    TWorkbook book(path, [this] { FProgress.Pulse(); });
    FProgress.Step(QStringLiteral("Составление списка книг для импорта"));
    TConnection& db = TDM::Instance().DB;
    TSavepoint savepoint(db);
    const TSheetStaging::TResult staged =
        TSheetStaging(db).StageAndRelease(book, TImportMask(mask), start, [this](int, int) { FProgress.Pulse(); });
    result.RowsRefused = staged.RowsRefused;
    result.RefusedNamed = staged.RefusedNamed;
    // With no staged row there is nothing to confirm, so the preview is skipped. The result keeps
    // the start row and the last filled row so that NothingInSheet can explain why.
    if (staged.RowsWithValues == 0) {
        result.Empty = true;
        result.StartRow = start;
        result.LastRow = staged.LastRow;
        return result;
    }
    FProgress.Step(QStringLiteral("Редактирование списка книг"));
    // A declined preview returns with Imported false and every added count at zero.
    if (!FConfirm())
        return result;
    result.RowsStaged = Count(QStringLiteral("Lists_move"));
    const int authors = Count(QStringLiteral("Authors"));
    const int books = Count(QStringLiteral("Books"));
    // Set-based, as the database import does: reading the new rows out to insert them again held every one of
    // them at once (a million-row sheet peaked near 1.8 GB).
    FProgress.Step(QStringLiteral("Импорт авторов"));
    DBOperations::InsertNewStagedAuthors();
    FProgress.Step(QStringLiteral("Импорт книг"));
    DBOperations::InsertNewStagedBooks();
    // Added counts are differences. For example, 100 authors before and 104 after gives
    // AuthorsAdded 4.
    result.AuthorsAdded = Count(QStringLiteral("Authors")) - authors;
    result.BooksAdded = Count(QStringLiteral("Books")) - books;
    savepoint.Release();
    db.Commit();
    FProgress.Step(QStringLiteral("Импорт успешно завершен"));
    result.Imported = true;
    return result;
}
