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
#include <QHash>

namespace {

const char* const StageSQL =
    "INSERT INTO Lists_move (Title, LName, FName, PName, Rating, Comment, LROWID) VALUES (?,?,?,?,?,?,?)";
const char* const PlanSQL = "INSERT OR IGNORE INTO WishList (BookID, WLName, AddDate) VALUES (?,?,?)";
const char* const EntrySQL = "INSERT INTO ReadList (BookID, StartDate, EndDate) VALUES (?,?,?)";
// Entries of the book with the same dates that were here before the import began.
const char* const PresentEntrySQL =
    "SELECT count(*) FROM ReadList WHERE BookID = ?1 AND StartDate IS ?2 AND EndDate IS ?3 AND ROWID <= ?4";

// Rows between two progress calls of a long step: often enough for a window to repaint smoothly, seldom enough to
// cost nothing.
constexpr int TickRows = 4096;

// As QuoteText writes it: NULL for an empty text, otherwise the text a literal would hold.
void BindOptionalText(TStatement& statement, int index, const QString& text) {
    if (text.isEmpty())
        statement.BindNull(index);
    else
        statement.BindText(index, SQLText::PlainText(text));
}

void BindOptionalDouble(TStatement& statement, int index, std::optional<double> value) {
    if (value)
        statement.BindDouble(index, *value);
    else
        statement.BindNull(index);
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
    FIdMap.Clear();
    FSourcePlans = {};
    FSourceJournal = {};
}

void TDatabaseImport::Fail(const QString& message) const {
    throw EImportError(QStringLiteral("Импорт из файла «%1» не выполнен (шаг «%2»): %3\nВсе изменения импорта "
                                      "отменены, база данных не изменена.")
                           .arg(QFileInfo(FPath).fileName(), StatusText(FStep), message));
}

void TDatabaseImport::RunSteps() {
    Report(1);
    TImportSource source(FPath);
    // A failure anywhere below leaves the savepoint's destructor to roll every write of the import back.
    TSavepoint savepoint(*FDb);
    FGeneration = FDb->TransactionGeneration();
    StageBooks(source);
    ReadPlansAndJournal(source);
    // Whatever the file is (even the open database itself), it is no longer read once writing here begins.
    source.Close();
    Report(2);
    MoveAuthors();
    Report(3);
    MoveBooks();
    Report(4);
    FIdMap.Build(*FDb, [this] { Tick(); });
    ImportBookDetails::Run(FPath, *FDb, FIdMap);
    Report(5);
    if (FPlans)
        ImportPlans();
    Report(6);
    if (FJournal)
        ImportJournal();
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

int TDatabaseImport::Count(const char* table) const {
    TStatement count(FDb->Handle(), QByteArray("SELECT count(*) FROM ") + table);
    count.Step();
    return int(count.Int(0));
}

void TDatabaseImport::StageBooks(TImportSource& source) {
    FDb->ExecuteDirect(QStringLiteral("DELETE FROM Lists_move"));
    TStatement insert(FDb->Handle(), StageSQL);
    source.ReadBooks([&](const TSourceBook& book) {
        StageBook(insert, book);
        if (++FStaged % TickRows == 0)
            Tick();
    });
}

void TDatabaseImport::StageBook(TStatement& insert, const TSourceBook& book) {
    // An empty title stays an empty text; the other texts are NULL when empty.
    insert.BindText(1, SQLText::PlainText(book.Title));
    BindOptionalText(insert, 2, book.LName);
    BindOptionalText(insert, 3, book.FName);
    BindOptionalText(insert, 4, book.PName);
    BindOptionalText(insert, 5, book.Rating);
    BindOptionalText(insert, 6, book.Comment);
    insert.BindInt(7, book.Id);
    insert.Run();
}

// Read here, before anything is written to the open database, so that a damaged file is found while nothing has
// changed, and the file is closed before the writes begin.
void TDatabaseImport::ReadPlansAndJournal(TImportSource& source) {
    int rows = 0;
    if (FPlans)
        source.ReadPlans([&](const TSourcePlan& plan) {
            FSourcePlans.push_back(plan);
            if (++rows % TickRows == 0)
                Tick();
        });
    if (FJournal)
        source.ReadJournal([&](const TSourceEntry& entry) {
            FSourceJournal.push_back(entry);
            if (++rows % TickRows == 0)
                Tick();
        });
}

void TDatabaseImport::MoveAuthors() {
    const int before = Count("Authors");
    DBOperations::MoveNewAuthors();
    FResult.AuthorsAdded = Count("Authors") - before;
}

void TDatabaseImport::MoveBooks() {
    const int before = Count("Books");
    DBOperations::MoveNewBooks([this] { Tick(); });
    FResult.BooksAdded = Count("Books") - before;
    FResult.BooksPresent = FStaged - FResult.BooksAdded;
    // The look-up's rows are of no further use; a large import should not keep them until the next look-up.
    TDM::Instance().Query.Close();
}

template <class TRow, class TBody>
void TDatabaseImport::ForEachMapped(const std::vector<TRow>& rows, int& skipped, TBody body) {
    int done = 0;
    for (const TRow& row : rows) {
        if (++done % TickRows == 0)
            Tick();
        const std::optional<qint64> book = row.BookId ? FIdMap.Find(*row.BookId) : std::nullopt;
        if (book)
            body(row, *book);
        else
            ++skipped;
    }
}

void TDatabaseImport::ImportPlans() {
    FDb->FinishReads();
    TStatement insert(FDb->Handle(), PlanSQL);
    ForEachMapped(FSourcePlans, FResult.PlansSkipped, [&](const TSourcePlan& plan, qint64 book) {
        insert.BindInt(1, book);
        // An empty name stays an empty text.
        insert.BindText(2, SQLText::PlainText(plan.WishList));
        BindOptionalDouble(insert, 3, plan.AddDate);
        insert.Run();
        // A book already on a wish list of that name is kept there once by the table's unique key.
        if (insert.Changes() > 0)
            ++FResult.PlansAdded;
        else
            ++FResult.PlansPresent;
    });
}

namespace {
QString DateKey(std::optional<double> date) {
    return date ? QString::number(*date, 'g', 17) : QStringLiteral("-");
}
} // namespace

// An entry the library already holds (same book, same start and end) is not added again, so importing the same
// file twice adds nothing. Each entry here stands for one source entry only: a source holding the same undated
// reading twice still adds both into a library that had neither.
void TDatabaseImport::ImportJournal() {
    FDb->FinishReads();
    TStatement insert(FDb->Handle(), EntrySQL);
    TStatement last(FDb->Handle(), "SELECT coalesce(max(ROWID), 0) FROM ReadList");
    last.Step();
    const qint64 before = last.Int(0);
    last.Run();
    TStatement present(FDb->Handle(), PresentEntrySQL);
    QHash<QString, qint64> matched;
    ForEachMapped(FSourceJournal, FResult.JournalSkipped, [&](const TSourceEntry& entry, qint64 book) {
        present.BindInt(1, book);
        BindOptionalDouble(present, 2, entry.Start);
        BindOptionalDouble(present, 3, entry.End);
        present.BindInt(4, before);
        present.Step();
        const qint64 here = present.Int(0);
        present.Run();
        qint64& used = matched[QString::number(book) + QLatin1Char('|') + DateKey(entry.Start) + QLatin1Char('|') +
                               DateKey(entry.End)];
        if (used < here) {
            ++used;
            ++FResult.JournalPresent;
            return;
        }
        insert.BindInt(1, book);
        BindOptionalDouble(insert, 2, entry.Start);
        BindOptionalDouble(insert, 3, entry.End);
        insert.Run();
        ++FResult.JournalAdded;
    });
}
