#pragma once

#include "storage/ImportIdMap.h"
#include "storage/ImportSource.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

class TConnection;
class TStatement;

// What an import from another database did.
struct TDatabaseImportResult {
    int AuthorsAdded = 0;
    int BooksAdded = 0;
    // Source books that the library already had.
    int BooksPresent = 0;
    int PlansAdded = 0;
    // Source plans whose book already stood on a wish list of the same name.
    int PlansPresent = 0;
    int JournalAdded = 0;
    // Source journal entries the library already held: the same book with the same start and end dates.
    int JournalPresent = 0;
    // Source plans and journal entries whose book matched no book here (possible only in an inconsistent file).
    int PlansSkipped = 0;
    int JournalSkipped = 0;
    int RowsSkipped() const { return PlansSkipped + JournalSkipped; }
    // Source books and plans left out for a value beyond its bound (TImportSource), and the first of them named
    // for the summary. A refused book's plans and journal entries then count as skipped.
    int RowsRefused = 0;
    QStringList RefusedNamed;
    static constexpr int RefusedNamedMax = 5;
};

// Merges another database file of the program into the open database: the books with their authors, ratings and
// comments always, the plans and the journal entries on request. Books and authors already present are matched
// by title and author name parts and not added again; plans and journal entries follow their books through a map
// of ids. The staging table Lists_move must exist on the connection.
//
// Everything the source gives is staged in temporary tables while the file is open (books in Lists_move, plans and
// journal entries in ImportPlans and ImportJournal), and moved by set-based statements once it is closed, so time
// and memory grow with the data and not faster. Rows kept per book elsewhere follow their books by a join with the
// id map's table (TImportIdMap) after step 4.
//
// The import is one unit: it runs in a savepoint and commits at its end; when a step fails, everything it wrote
// is rolled back, nothing of it stays in the open transaction, and the failure is an EImportError naming the
// file. The source is only read (see TImportSource), and is closed before anything is written here.
class TDatabaseImport {
public:
    static constexpr int StepCount = 7;
    // Called with the step (1 to StepCount) and its status text when a step begins, and again with the same values
    // every few thousand rows of a long step, so that a window can repaint. It must not run SQL on the open
    // database; it may throw to stop the import, which is then rolled back.
    using TProgress = std::function<void(int step, const QString& status)>;

    explicit TDatabaseImport(QString sourcePath);

    void SetImportPlans(bool on) { FPlans = on; }
    void SetImportJournal(bool on) { FJournal = on; }
    void SetProgress(TProgress progress) { FProgress = std::move(progress); }

    // Runs every step on the data module's connection and commits; throws EImportError on failure.
    TDatabaseImportResult Run();

    static QString StatusText(int step);

private:
    void RunSteps();
    void Clear();
    void CreateStagingTables();
    void DropStagingTables();
    void StageBooks(TImportSource& source);
    void StagePlansAndJournal(TImportSource& source);
    void StageBook(TStatement& insert, const TSourceBook& book);
    void Refuse(const TRefusedRow& row);
    void MoveAuthors();
    void MoveBooks();
    void ImportPlans();
    void ImportJournal();
    // Runs work (statements on the open database) with SQLite's progress handler ticking; an exception of a tick
    // stops the statement and comes out of here unchanged.
    qint64 Ticking(const std::function<qint64()>& work);
    static int OnProgress(void* self);
    qint64 Scalar(const char* sql) const;
    qint64 Execute(const QString& sql);
    void Report(int step);
    void Tick();
    void TickEvery(int& rows);
    [[noreturn]] void Fail(const QString& message) const;

    QString FPath;
    bool FPlans = true;
    bool FJournal = true;
    TProgress FProgress;
    TConnection* FDb = nullptr;
    int FStep = 0;
    std::optional<quint64> FGeneration;
    TDatabaseImportResult FResult;
    TImportIdMap FIdMap;
    int FStaged = 0;
    std::exception_ptr FTickError;
};
