/*
 * Creates, reads and writes the book details table through the connection's prepared statements.
 * EnsureTable runs first. InFile, which looks only at the file's own schema, decides both whether
 * EnsureTable creates anything and whether Save may write. Save stores empty text and absent
 * numbers as NULL, Load reads NULL numbers back as absent, and Save leaves its transaction open.
 */
#include "storage/BookDetails.h"

#include "storage/Connection.h"
#include "storage/Statement.h"
#include "storage/TomeError.h"

namespace BookDetails {

namespace {

// %1 is the schema prefix, empty or "TEMP.", and %2 the foreign key clause, which only the table
// in the file gets.
const char* const CreateSQL =
    "CREATE TABLE IF NOT EXISTS %1BookDetails (BookID INTEGER PRIMARY KEY%2, ISBN CHAR, Series CHAR, SeriesNo REAL, "
    "Pages INTEGER, Year INTEGER, Publisher CHAR, Format CHAR, Shelf CHAR)";

// Asks main's schema only, so a temporary table of the same name is not found here and Stored
// stays false with it.
bool InFile(TConnection& db) {
    TStatement query(db.Handle(), "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = 'BookDetails'");
    return query.Step();
}

void BindText(TStatement& statement, int index, const QString& text) {
    if (text.isEmpty())
        statement.BindNull(index);
    else
        statement.BindText(index, text);
}

void BindInt(TStatement& statement, int index, std::optional<int> value) {
    if (value)
        statement.BindInt(index, *value);
    else
        statement.BindNull(index);
}

std::optional<int> IntAt(const TStatement& row, int column) {
    if (row.IsNull(column))
        return std::nullopt;
    return int(row.Int(column));
}

} // namespace

void EnsureTable(TConnection& db) {
    if (InFile(db))
        return;
    // Creating the table fails on a file that cannot be written; the rollback ends the failed
    // transaction before the temporary table is made.
    try {
        db.ExecuteDirect(QString::fromLatin1(CreateSQL).arg(
            QString(), QStringLiteral(" REFERENCES Books(ROWID) ON DELETE CASCADE")));
        db.Commit();
    } catch (const EDatabaseError&) {
        db.Rollback();
        // A temporary table cannot refer to the file's books; the stand-in only lets the windows read.
        db.ExecuteDirect(QString::fromLatin1(CreateSQL).arg(QStringLiteral("TEMP."), QString()));
        db.Commit();
    }
}

bool Stored(TConnection& db) {
    return InFile(db);
}

BookDetailsRec Load(TConnection& db, int bookId) {
    TStatement row(db.Handle(), "SELECT ISBN, Series, SeriesNo, Pages, Year, Publisher, Format, Shelf FROM "
                                "BookDetails WHERE BookID = ?");
    row.BindInt(1, bookId);
    BookDetailsRec details;
    if (!row.Step())
        return details;
    details.Isbn = row.Text(0);
    details.Series = row.Text(1);
    if (!row.IsNull(2))
        details.SeriesNo = row.Double(2);
    details.Pages = IntAt(row, 3);
    details.Year = IntAt(row, 4);
    details.Publisher = row.Text(5);
    details.Format = row.Text(6);
    details.Shelf = row.Text(7);
    return details;
}

void Save(TConnection& db, int bookId, const BookDetailsRec& details) {
    if (!Stored(db))
        throw EDatabaseError(QStringLiteral("Сведения о книге (ISBN, серия, страницы…) не сохранены: в файл базы "
                                            "данных «%1» не удалось добавить для них таблицу (файл открыт только "
                                            "для чтения или занят другой программой). Откройте программу снова, "
                                            "когда файл будет доступен для записи.")
                                 .arg(db.DatabaseName()));
    // Data sets still reading in steps are read to their end before the write begins.
    db.FinishReads();
    // Begins a transaction only when none is open, so several saves share one.
    db.StartTransaction();
    if (details.IsEmpty()) {
        TStatement remove(db.Handle(), "DELETE FROM BookDetails WHERE BookID = ?");
        remove.BindInt(1, bookId);
        remove.Run();
        return;
    }
    // BookID is the primary key, so the book's row is replaced whole.
    TStatement write(db.Handle(), "INSERT OR REPLACE INTO BookDetails (BookID, ISBN, Series, SeriesNo, Pages, Year, "
                                  "Publisher, Format, Shelf) VALUES (?,?,?,?,?,?,?,?,?)");
    write.BindInt(1, bookId);
    BindText(write, 2, details.Isbn);
    BindText(write, 3, details.Series);
    if (details.SeriesNo)
        write.BindDouble(4, *details.SeriesNo);
    else
        write.BindNull(4);
    BindInt(write, 5, details.Pages);
    BindInt(write, 6, details.Year);
    BindText(write, 7, details.Publisher);
    BindText(write, 8, details.Format);
    BindText(write, 9, details.Shelf);
    write.Run();
}

} // namespace BookDetails
