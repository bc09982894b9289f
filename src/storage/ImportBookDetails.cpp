/*
 * Copies book details from another database file onto the books they were imported as. It opens
 * the source read-only with triggers, views and extensions off. It reads BookDetails only when
 * that is an ordinary table, with over-long cells nulled in SQL. It maps each source book through
 * the import's id table, checks every value and merges it with coalesce, so values already here
 * stay. Run returns the number of merges it ran.
 */
#include "storage/ImportBookDetails.h"

#include "storage/BookDetails.h"
#include "storage/Connection.h"
#include "storage/ImportError.h"
#include "storage/ImportIdMap.h"
#include "storage/Isbn.h"
#include "storage/Statement.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QUrlQuery>
#include <sqlite3.h>

namespace ImportBookDetails {

namespace {

// As long as any text of the seed schema's columns.
constexpr int MaxTextBytes = 255;
// Longer values are dropped unread; only a kept value padded with thousands of spaces is lost with them.
constexpr int ReadBytes = 4096;

// Example: a book here with Pages NULL and Year 1999, and a source row with Pages 320 and Year
// 2001, ends with Pages 320 and Year 1999.
const char* const MergeSQL =
    "INSERT INTO BookDetails (BookID, ISBN, Series, SeriesNo, Pages, Year, Publisher, Format, Shelf) "
    "VALUES (?,?,?,?,?,?,?,?,?) ON CONFLICT(BookID) DO UPDATE SET ISBN = coalesce(ISBN, excluded.ISBN), "
    "Series = coalesce(Series, excluded.Series), SeriesNo = coalesce(SeriesNo, excluded.SeriesNo), "
    "Pages = coalesce(Pages, excluded.Pages), Year = coalesce(Year, excluded.Year), "
    "Publisher = coalesce(Publisher, excluded.Publisher), Format = coalesce(Format, excluded.Format), "
    "Shelf = coalesce(Shelf, excluded.Shelf)";

class TSource {
public:
    explicit TSource(const QString& path) : FPath(path) {
        // The path is percent-encoded into a URI so that mode=ro applies whatever characters the
        // path holds.
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("mode"), QStringLiteral("ro"));
        url.setQuery(query);
        if (sqlite3_open_v2(url.toEncoded().constData(), &FDb,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            Fail();
        sqlite3_busy_timeout(FDb, TConnection::BusyTimeoutMs);
        sqlite3_db_config(FDb, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(FDb, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(FDb, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(FDb, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(FDb, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    }
    ~TSource() { sqlite3_close_v2(FDb); }
    TSource(const TSource&) = delete;
    TSource& operator=(const TSource&) = delete;

    sqlite3* Handle() const { return FDb; }

    // Only an ordinary table: a view or a virtual table of that name would run the file author's code.
    bool HasDetails() {
        // Views and virtual tables have rootpage 0, so the test passes only for a table stored in
        // the file.
        TStatement table(FDb, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'BookDetails' AND "
                              "rootpage > 0");
        return table.Step();
    }

    [[noreturn]] void Fail() const {
        // A null handle after sqlite3_open_v2 means SQLite could not allocate one, so there is no
        // error message to read.
        throw EImportError(QStringLiteral("Сведения о книгах из файла «%1» не прочитаны: %2\n%3")
                               .arg(QFileInfo(FPath).fileName(),
                                    FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QStringLiteral("out of memory"),
                                    QDir::toNativeSeparators(FPath)));
    }

private:
    QString FPath;
    sqlite3* FDb = nullptr;
};

QString Text(const TStatement& row, int column) {
    if (row.IsNull(column))
        return {};
    // Surrounding spaces are trimmed before the check. A value over 255 UTF-8 bytes becomes empty
    // and is then bound as NULL.
    const QString text = row.Text(column).trimmed();
    return text.toUtf8().size() <= MaxTextBytes ? text : QString();
}

std::optional<int> Whole(const TStatement& row, int column, int low, int high) {
    if (row.IsNull(column))
        return std::nullopt;
    bool ok = false;
    const qint64 value = row.Text(column).trimmed().toLongLong(&ok);
    // Zero is refused as well as values out of range. Example: Pages "0" or "100001" gives none,
    // Year "-500" gives -500, and "12.5" fails to parse.
    if (!ok || value < low || value > high || value == 0)
        return std::nullopt;
    return int(value);
}

std::optional<double> SeriesNumber(const TStatement& row, int column) {
    if (row.IsNull(column))
        return std::nullopt;
    bool ok = false;
    const double value = row.Text(column).toDouble(&ok);
    // Accepts fractional numbers from 0 to 1e6 inclusive; unlike the other values, the text is not
    // trimmed first.
    if (!ok || value < 0 || value > 1e6)
        return std::nullopt;
    return value;
}

BookDetailsRec Read(const TStatement& row) {
    BookDetailsRec details;
    // Column 0 is BookID; columns 1 to 8 follow the order of DetailsSQL.
    details.Isbn = TIsbn::Parse(Text(row, 1)).Isbn13();
    details.Series = Text(row, 2);
    details.SeriesNo = SeriesNumber(row, 3);
    details.Pages = Whole(row, 4, 1, 100000);
    details.Year = Whole(row, 5, -3000, 9999);
    details.Publisher = Text(row, 6);
    details.Format = Text(row, 7);
    details.Shelf = Text(row, 8);
    return details;
}

void BindText(TStatement& statement, int index, const QString& text) {
    // Empty texts are bound as NULL, so coalesce leaves the value here as it is.
    if (text.isEmpty())
        statement.BindNull(index);
    else
        statement.BindText(index, text);
}

void BindNumber(TStatement& statement, int index, std::optional<double> value) {
    if (value)
        statement.BindDouble(index, *value);
    else
        statement.BindNull(index);
}

void BindWhole(TStatement& statement, int index, std::optional<int> value) {
    if (value)
        statement.BindInt(index, *value);
    else
        statement.BindNull(index);
}

void Merge(TStatement& merge, qint64 bookId, const BookDetailsRec& details) {
    merge.BindInt(1, bookId);
    BindText(merge, 2, details.Isbn);
    BindText(merge, 3, details.Series);
    BindNumber(merge, 4, details.SeriesNo);
    BindWhole(merge, 5, details.Pages);
    BindWhole(merge, 6, details.Year);
    BindText(merge, 7, details.Publisher);
    BindText(merge, 8, details.Format);
    BindText(merge, 9, details.Shelf);
    // The one prepared statement is bound again for each row.
    merge.Run();
}

// A value far longer than any detail is left in the file rather than read and then dropped: a hostile source may
// hold hundreds of megabytes in one cell.
QByteArray DetailsSQL() {
    QByteArray sql = "SELECT BookID";
    for (const char* column : {"ISBN", "Series", "SeriesNo", "Pages", "Year", "Publisher", "Format", "Shelf"})
        sql += QByteArray(", CASE WHEN length(CAST(") + column + " AS BLOB)) <= " + QByteArray::number(ReadBytes) +
               " THEN " + column + " END";
    return sql + " FROM BookDetails";
}

// The map is read once only when the source has details, so files without them cost nothing.
QHash<qint64, qint64> ImportedBooks(TConnection& db) {
    QHash<qint64, qint64> books;
    TStatement rows(db.Handle(), QByteArray("SELECT SourceID, BookID FROM ") + TImportIdMap::Table);
    while (rows.Step())
        books.insert(rows.Int(0), rows.Int(1));
    return books;
}

} // namespace

int Run(const QString& sourcePath, TConnection& db) {
    // The open database imported into itself: every book matched itself and has its own details already.
    if (QFileInfo(sourcePath).canonicalFilePath() == QFileInfo(db.DatabaseName()).canonicalFilePath())
        return 0;
    if (!BookDetails::Stored(db))
        throw EImportError(QStringLiteral("Сведения о книгах не импортированы: в открытой базе данных нет для них "
                                          "таблицы (файл был недоступен для записи при открытии)."));
    TSource source(sourcePath);
    if (!source.HasDetails())
        return 0;
    TStatement rows(source.Handle(), DetailsSQL().constData());
    const QHash<qint64, qint64> books = ImportedBooks(db);
    db.StartTransaction();
    TStatement merge(db.Handle(), MergeSQL);
    int merged = 0;
    while (rows.Step()) {
        // A BookID that is not an integer can be no key of the map.
        if (!rows.IsInteger(0))
            continue;
        const auto book = books.constFind(rows.Int(0));
        if (book == books.constEnd())
            continue;
        const BookDetailsRec details = Read(rows);
        // A row whose every value was absent or refused is skipped and not counted.
        if (details.IsEmpty())
            continue;
        Merge(merge, *book, details);
        ++merged;
    }
    return merged;
}

} // namespace ImportBookDetails
