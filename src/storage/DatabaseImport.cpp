#include "storage/DatabaseImport.h"

#include "storage/Connection.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/ImportBookDetails.h"
#include "storage/ImportError.h"
#include "storage/SQLText.h"
#include "storage/Savepoint.h"
#include "storage/Statement.h"

#include <QFileInfo>
#include <sqlite3.h>
#include <utility>

namespace {

const char* const StageSQL =
    "INSERT INTO Lists_move (Title, LName, FName, PName, Rating, Comment, LROWID) VALUES (?,?,?,?,?,?,?)";
const char* const StagePlanSQL = "INSERT INTO ImportPlans (BookID, WLName, AddDate) VALUES (?,?,?)";
const char* const StageEntrySQL = "INSERT INTO ImportJournal (BookID, StartDate, EndDate) VALUES (?,?,?)";

// Plans follow their books in the source's order; a book already on a wish list of that name is kept there once
// by the table's unique key.
const char* const PlansSQL =
    "INSERT OR IGNORE INTO WishList (BookID, WLName, AddDate) SELECT m.BookID, p.WLName, p.AddDate FROM ImportPlans "
    "p JOIN ImportIds m ON m.SourceID = p.BookID ORDER BY p.ROWID";
const char* const MappedPlansSQL = "SELECT count(*) FROM ImportPlans p JOIN ImportIds m ON m.SourceID = p.BookID";

// An entry the library already holds (same book, same start and end) is not added again, so importing the same
// file twice adds nothing. Each entry here stands for one source entry only: the n-th source entry of a book and
// dates is added when the library had fewer than n, so a source holding the same undated reading twice still adds
// both into a library that had neither. Only the entries whose book and dates are already here need that count,
// so only they are numbered (a sort); the others are added in the source's order as they come. Reading ReadList
// while adding to it makes SQLite gather the rows first, so every check sees the library from before the import.
const char* const JournalSQL =
    "INSERT INTO ReadList (BookID, StartDate, EndDate) SELECT m.BookID, j.StartDate, j.EndDate FROM ImportJournal j "
    "JOIN ImportIds m ON m.SourceID = j.BookID WHERE NOT EXISTS (SELECT 1 FROM ReadList r WHERE r.BookID = m.BookID "
    "AND r.StartDate IS j.StartDate AND r.EndDate IS j.EndDate) OR j.ROWID IN (SELECT Staged FROM (SELECT j2.ROWID "
    "AS Staged, m2.BookID, j2.StartDate, j2.EndDate, row_number() OVER (PARTITION BY m2.BookID, j2.StartDate, "
    "j2.EndDate ORDER BY j2.ROWID) AS Nth FROM ImportJournal j2 JOIN ImportIds m2 ON m2.SourceID = j2.BookID WHERE "
    "EXISTS (SELECT 1 FROM ReadList r WHERE r.BookID = m2.BookID AND r.StartDate IS j2.StartDate AND r.EndDate IS "
    "j2.EndDate)) s WHERE Nth > (SELECT count(*) FROM ReadList r WHERE r.BookID = s.BookID AND r.StartDate IS "
    "s.StartDate AND r.EndDate IS s.EndDate)) ORDER BY j.ROWID";
const char* const MappedJournalSQL = "SELECT count(*) FROM ImportJournal j JOIN ImportIds m ON m.SourceID = j.BookID";

// Rows between two progress calls of a long step read by us: often enough for a window to repaint smoothly,
// seldom enough to cost nothing.
constexpr int TickRows = 4096;
// SQLite's virtual machine instructions between two progress calls of a set-based statement: a few thousand
// rows' worth.
constexpr int TickInstructions = 20000;

// As QuoteText writes it (NULL for an empty text, otherwise the text a literal would hold), from the source's
// UTF-8; the common plain text is bound as it is, without a QString in between.
void BindPlain(TStatement& statement, int index, QByteArrayView utf8, bool nullWhenEmpty) {
    if (utf8.isEmpty() && nullWhenEmpty)
        statement.BindNull(index);
    else if (SQLText::IsPlainUtf8(utf8))
        statement.BindUtf8(index, utf8);
    else
        statement.BindText(index, SQLText::PlainText(QString::fromUtf8(utf8)));
}

void BindOptionalId(TStatement& statement, int index, std::optional<qint64> id) {
    if (id)
        statement.BindInt(index, *id);
    else
        statement.BindNull(index);
}

void BindOptionalDouble(TStatement& statement, int index, std::optional<double> value) {
    if (value)
        statement.BindDouble(index, *value);
    else
        statement.BindNull(index);
}

QString ColumnName(const QString& column) {
    if (column == QLatin1StringView("Title"))
        return QStringLiteral("название");
    if (column == QLatin1StringView("LName"))
        return QStringLiteral("фамилия автора");
    if (column == QLatin1StringView("FName"))
        return QStringLiteral("имя автора");
    if (column == QLatin1StringView("PName"))
        return QStringLiteral("отчество автора");
    if (column == QLatin1StringView("Rating"))
        return QStringLiteral("оценка");
    if (column == QLatin1StringView("Comment"))
        return QStringLiteral("комментарий");
    return QStringLiteral("название списка");
}

} // namespace

TDatabaseImport::TDatabaseImport(QString sourcePath) : FPath(std::move(sourcePath)) {}

QString TDatabaseImport::StatusText(int step) {
    switch (step) {
    case 1:
        return QStringLiteral("Создание списка книг для импорта");
    case 2:
        return QStringLiteral("Импорт авторов");
    case 3:
        return QStringLiteral("Импорт книг");
    case 4:
        return QStringLiteral("Составление таблицы соответствий");
    case 5:
        return QStringLiteral("Импорт планов");
    case 6:
        return QStringLiteral("Импорт списка прочитанного");
    case 7:
        return QStringLiteral("Импорт успешно завершен");
    default:
        return QString();
    }
}

TDatabaseImportResult TDatabaseImport::Run() {
    FDb = &TDM::Instance().DB;
    FResult = {};
    FStep = 0;
    FStaged = 0;
    try {
        RunSteps();
    } catch (const EImportError&) {
        Clear();
        throw;
    } catch (const ETomeError& e) {
        Clear();
        Fail(e.message());
    } catch (...) {
        Clear();
        throw;
    }
    Clear();
    return FResult;
}

void TDatabaseImport::Clear() {
    FGeneration.reset();
    FTickError = nullptr;
}

void TDatabaseImport::Fail(const QString& message) const {
    throw EImportError(QStringLiteral("Импорт из файла «%1» не выполнен (шаг «%2»): %3\nВсе изменения импорта "
                                      "отменены, база данных не изменена.")
                           .arg(QFileInfo(FPath).fileName(), StatusText(FStep), message));
}

void TDatabaseImport::RunSteps() {
    Report(1);
    TImportSource source(FPath);
    // A failure anywhere below leaves the savepoint's destructor to roll every write of the import back, the
    // temporary tables with it.
    TSavepoint savepoint(*FDb);
    FGeneration = FDb->TransactionGeneration();
    CreateStagingTables();
    StageBooks(source);
    StagePlansAndJournal(source);
    // Whatever the file is (even the open database itself), it is no longer read once writing here begins.
    source.Close();
    Report(2);
    MoveAuthors();
    Report(3);
    MoveBooks();
    Report(4);
    Ticking([this] {
        FIdMap.Build(*FDb);
        return 0;
    });
    ImportBookDetails::Run(FPath, *FDb);
    Report(5);
    if (FPlans)
        ImportPlans();
    Report(6);
    if (FJournal)
        ImportJournal();
    DropStagingTables();
    FGeneration.reset();
    // Committed with the savepoint still open: a refused commit rolls the whole import back itself.
    FDb->Commit();
    Report(7);
}

void TDatabaseImport::Report(int step) {
    FStep = step;
    Tick();
}

void TDatabaseImport::Tick() {
    if (FProgress)
        FProgress(FStep, StatusText(FStep));
    // The savepoint can undo the import only while the transaction it lives in goes on.
    if (FGeneration && *FGeneration != FDb->TransactionGeneration())
        Fail(QStringLiteral("во время импорта другая операция завершила транзакцию базы данных, и часть импорта "
                            "могла быть сохранена"));
}

void TDatabaseImport::TickEvery(int& rows) {
    if (++rows % TickRows == 0)
        Tick();
}

int TDatabaseImport::OnProgress(void* self) {
    auto* import = static_cast<TDatabaseImport*>(self);
    try {
        import->Tick();
    } catch (...) {
        // Nothing may cross SQLite's frames: the statement is interrupted and the exception thrown after it.
        import->FTickError = std::current_exception();
        return 1;
    }
    return 0;
}

qint64 TDatabaseImport::Ticking(const std::function<qint64()>& work) {
    sqlite3* handle = FDb->Handle();
    FTickError = nullptr;
    sqlite3_progress_handler(handle, TickInstructions, &TDatabaseImport::OnProgress, this);
    qint64 result = 0;
    try {
        result = work();
    } catch (...) {
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        if (FTickError)
            std::rethrow_exception(std::exchange(FTickError, nullptr));
        throw;
    }
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    return result;
}

qint64 TDatabaseImport::Execute(const QString& sql) {
    return Ticking([&] {
        FDb->ExecuteDirect(sql);
        return sqlite3_changes64(FDb->Handle());
    });
}

qint64 TDatabaseImport::Scalar(const char* sql) const {
    TStatement statement(FDb->Handle(), sql);
    statement.Step();
    return statement.Int(0);
}

// Temporary tables: they live beside Lists_move, outside the database file, and go with the import.
void TDatabaseImport::CreateStagingTables() {
    FDb->ExecuteDirect(QStringLiteral("DELETE FROM Lists_move"));
    FDb->ExecuteDirect(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ImportPlans (BookID INTEGER, WLName CHAR, "
                                      "AddDate REAL)"));
    FDb->ExecuteDirect(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ImportJournal (BookID INTEGER, StartDate "
                                      "REAL, EndDate REAL)"));
    FDb->ExecuteDirect(QStringLiteral("DELETE FROM ImportPlans"));
    FDb->ExecuteDirect(QStringLiteral("DELETE FROM ImportJournal"));
}

void TDatabaseImport::DropStagingTables() {
    FDb->ExecuteDirect(QStringLiteral("DROP TABLE IF EXISTS temp.ImportPlans"));
    FDb->ExecuteDirect(QStringLiteral("DROP TABLE IF EXISTS temp.ImportJournal"));
    FIdMap.Clear(*FDb);
}

void TDatabaseImport::Refuse(const TRefusedRow& row) {
    ++FResult.RowsRefused;
    if (FResult.RefusedNamed.size() >= TDatabaseImportResult::RefusedNamedMax)
        return;
    const QString which = row.Table == QLatin1StringView("Books")
                              ? QStringLiteral("книга № %1").arg(row.Row)
                              : QStringLiteral("план в строке %1 таблицы WishList").arg(row.Row);
    FResult.RefusedNamed << QStringLiteral("%1: %2 длиной %3 байт (допустимо до %4)")
                                .arg(which, ColumnName(row.Column))
                                .arg(row.Bytes)
                                .arg(row.Column == QLatin1StringView("Comment") ? TImportSource::CommentBytes
                                                                                : TImportSource::NameBytes);
}

void TDatabaseImport::StageBooks(TImportSource& source) {
    TStatement insert(FDb->Handle(), StageSQL);
    int rows = 0;
    source.ReadBooks(
        [&](const TSourceBook& book) {
            StageBook(insert, book);
            ++FStaged;
            TickEvery(rows);
        },
        [&](const TRefusedRow& row) {
            Refuse(row);
            TickEvery(rows);
        });
}

void TDatabaseImport::StageBook(TStatement& insert, const TSourceBook& book) {
    // An empty title stays an empty text; the other texts are NULL when empty.
    BindPlain(insert, 1, book.Title, false);
    BindPlain(insert, 2, book.LName, true);
    BindPlain(insert, 3, book.FName, true);
    BindPlain(insert, 4, book.PName, true);
    BindPlain(insert, 5, book.Rating, true);
    BindPlain(insert, 6, book.Comment, true);
    insert.BindInt(7, book.Id);
    insert.Run();
}

// Staged here, before anything is written to the open database, so that a damaged file is found while nothing
// has changed, and the file is closed before the writes begin.
void TDatabaseImport::StagePlansAndJournal(TImportSource& source) {
    int rows = 0;
    if (FPlans) {
        TStatement insert(FDb->Handle(), StagePlanSQL);
        source.ReadPlans(
            [&](const TSourcePlan& plan) {
                BindOptionalId(insert, 1, plan.BookId);
                // An empty name stays an empty text.
                BindPlain(insert, 2, plan.WishList, false);
                BindOptionalDouble(insert, 3, plan.AddDate);
                insert.Run();
                TickEvery(rows);
            },
            [&](const TRefusedRow& row) {
                Refuse(row);
                TickEvery(rows);
            });
    }
    if (FJournal) {
        TStatement insert(FDb->Handle(), StageEntrySQL);
        source.ReadJournal([&](const TSourceEntry& entry) {
            BindOptionalId(insert, 1, entry.BookId);
            BindOptionalDouble(insert, 2, entry.Start);
            BindOptionalDouble(insert, 3, entry.End);
            insert.Run();
            TickEvery(rows);
        });
    }
}

void TDatabaseImport::MoveAuthors() {
    FResult.AuthorsAdded = int(Ticking([] { return qint64(DBOperations::InsertNewStagedAuthors()); }));
}

void TDatabaseImport::MoveBooks() {
    FResult.BooksAdded = int(Ticking([] { return qint64(DBOperations::InsertNewStagedBooks()); }));
    FResult.BooksPresent = FStaged - FResult.BooksAdded;
}

void TDatabaseImport::ImportPlans() {
    const qint64 staged = Scalar("SELECT count(*) FROM ImportPlans");
    const qint64 mapped = Scalar(MappedPlansSQL);
    FResult.PlansAdded = int(Execute(QString::fromLatin1(PlansSQL)));
    FResult.PlansPresent = int(mapped) - FResult.PlansAdded;
    FResult.PlansSkipped = int(staged - mapped);
}

void TDatabaseImport::ImportJournal() {
    const qint64 staged = Scalar("SELECT count(*) FROM ImportJournal");
    const qint64 mapped = Scalar(MappedJournalSQL);
    FResult.JournalAdded = int(Execute(QString::fromLatin1(JournalSQL)));
    FResult.JournalPresent = int(mapped) - FResult.JournalAdded;
    FResult.JournalSkipped = int(staged - mapped);
}
