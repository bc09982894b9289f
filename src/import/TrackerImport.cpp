/*
 * Runs an export import in five steps. The workbook is read and mapped inside a block, so it is
 * destroyed before staging begins. The books are staged under one savepoint, and FConfirm gets the
 * staging to show and thin. Merge then adds what is left before the commit.
 */
#include "import/TrackerImport.h"

#include "formats/spreadsheet/Workbook.h"
#include "import/ImportProgress.h"
#include "storage/DM.h"
#include "storage/Savepoint.h"

TTrackerImport::TResult TTrackerImport::Run(const QString& path) {
    TResult result;
    FProgress.Show(5);
    FProgress.SetStatus(QStringLiteral("Открытие файла"));
    TrackerMapping::TResult mapped;
    {
        const TWorkbook book(path, [this] { FProgress.Pulse(); });
        FProgress.Step(QStringLiteral("Разбор строк"));
        mapped = TrackerMapping::Map(book);
    }
    result.Kind = mapped.Kind;
    result.Skipped = std::move(mapped.Skipped);
    // When the mapping yields no book, the run returns before the savepoint is opened, with Empty
    // set and the skipped rows kept.
    if (mapped.Books.isEmpty()) {
        result.Empty = true;
        return result;
    }
    TConnection& db = TDM::Instance().DB;
    TSavepoint savepoint(db);
    TTrackerStaging staging(db);
    staging.Stage(mapped.Books);
    // Once the books are staged, the mapped list is cleared so the rows are not held twice.
    mapped.Books.clear();
    FProgress.Step(QStringLiteral("Редактирование списка"));
    if (!FConfirm(staging))
        return result;
    FProgress.Step(QStringLiteral("Импорт книг, записей прочитанного и планов"));
    result.Added = staging.Merge();
    savepoint.Release();
    db.Commit();
    FProgress.Step(QStringLiteral("Импорт успешно завершен"));
    result.Imported = true;
    return result;
}
