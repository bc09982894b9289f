#include "storage/ImportSource.h"

#include "storage/ImportError.h"
#include "storage/RegularFile.h"
#include "storage/Statement.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <sqlite3.h>

namespace {

// The lengths are measured in SQL (as bytes: a cast to a blob), so that a value beyond its bound is never turned
// into a text of ours. The second column names the first such value: its column's place among the texts, from 1.
QByteArray TooLong(const QList<QPair<const char*, qint64>>& columns) {
    QByteArray sql = "CASE";
    int place = 0;
    for (const auto& [column, bound] : columns)
        sql += QByteArray(" WHEN length(CAST(") + column + " AS BLOB)) > " + QByteArray::number(bound) + " THEN " +
               QByteArray::number(++place);
    return sql + " ELSE 0 END";
}

const char* const BookColumns[] = {"Title", "LName", "FName", "PName", "Rating", "Comment"};

QByteArray BooksSQL() {
    QList<QPair<const char*, qint64>> bounds;
    for (const char* column : BookColumns)
        bounds.append(
            {column, qstrcmp(column, "Comment") == 0 ? TImportSource::CommentBytes : TImportSource::NameBytes});
    return " SELECT     Books.ROWID,     " + TooLong(bounds) +
           ",     Title,     LName,     FName,     PName,     Rating,     Comment FROM Books LEFT JOIN Authors  ON "
           "Books.AuthorID = Authors.ROWID";
}

QByteArray PlansSQL() {
    return "SELECT BookID, " + TooLong({{"WLName", TImportSource::NameBytes}}) +
           ", WLName, JULIANDAY(AddDate) AS AddDate FROM WishList";
}
const char* const JournalSQL =
    "SELECT BookID, JULIANDAY(StartDate) AS StartDate, JULIANDAY(EndDate) AS EndDate FROM ReadList";

const QStringList ProgramTables = {QStringLiteral("Authors"), QStringLiteral("Books"), QStringLiteral("ReadList"),
                                   QStringLiteral("WishList")};

// A source another person gave us may be busy with a program that writes it; wait as for our own database.
constexpr int BusyTimeoutMs = 3000;

bool IsProgramTable(const char* name) {
    return name && ProgramTables.contains(QString::fromUtf8(name), Qt::CaseInsensitive);
}

// Our SELECTs read only the four tables and call only julianday and length; whatever a view or trigger of the file
// would run, and any other statement, is refused before it can run.
int Authorize(void*, int action, const char* first, const char* second, const char*, const char* viewOrTrigger) {
    if (viewOrTrigger)
        return SQLITE_DENY;
    switch (action) {
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_READ:
        return IsProgramTable(first) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:
        return second && (sqlite3_stricmp(second, "julianday") == 0 || sqlite3_stricmp(second, "length") == 0)
                   ? SQLITE_OK
                   : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

// The file's URI for SQLite: read-only, every special character of the path percent-encoded.
QByteArray ReadOnlyUri(const QString& path) {
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("mode"), QStringLiteral("ro"));
    url.setQuery(query);
    return url.toEncoded();
}

std::optional<double> OptionalDouble(const TStatement& statement, int column) {
    if (statement.IsNull(column))
        return std::nullopt;
    return statement.Double(column);
}

} // namespace

QString TImportSource::NotProgramFileText(const QString& path, const QString& reason) {
    return QStringLiteral("Файл «%1» не является базой данных Tomelog или повреждён: %2.\nИмпорт не выполнен, "
                          "база данных не изменена.\n%3")
        .arg(QFileInfo(path).fileName(), reason, QDir::toNativeSeparators(path));
}

TImportSource::TImportSource(const QString& path) : FPath(path) {
    const QFileInfo file(path);
    if (!file.exists())
        throw EImportError(QStringLiteral("Файл \"%1\" не существует!").arg(path));
    if (const QString refusal = RegularFile::Refusal(path); !refusal.isEmpty())
        Refuse(QStringLiteral("это %1, а не обычный файл").arg(refusal));
    Open();
    try {
        Configure();
        CheckTables();
        Prepare();
    } catch (const EDatabaseError& e) {
        Failed(e.message());
    }
}

TImportSource::~TImportSource() {
    Close();
}

void TImportSource::Close() {
    FBooks.reset();
    FPlans.reset();
    FJournal.reset();
    sqlite3_close_v2(FDb);
    FDb = nullptr;
}

void TImportSource::Refuse(const QString& reason) {
    Close();
    throw EImportError(NotProgramFileText(FPath, reason));
}

// A file that another program holds locked is not damaged: it is named as busy, so the user tries again later.
void TImportSource::Failed(const QString& reason) {
    const int primary = FDb ? sqlite3_extended_errcode(FDb) & 0xff : SQLITE_OK;
    if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED)
        Refuse(reason);
    Close();
    throw EImportError(QStringLiteral("Файл «%1» сейчас недоступен: %2\nИмпорт не выполнен, база данных не "
                                      "изменена.\n%3")
                           .arg(QFileInfo(FPath).fileName(), reason, QDir::toNativeSeparators(FPath)));
}

void TImportSource::Open() {
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(ReadOnlyUri(FPath).constData(), &FDb, flags, nullptr);
    if (rc != SQLITE_OK)
        Refuse(FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QStringLiteral("out of memory"));
}

void TImportSource::Configure() {
    sqlite3_busy_timeout(FDb, BusyTimeoutMs);
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(FDb, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    TStatement(FDb, "PRAGMA trusted_schema = OFF").Run();
    TStatement(FDb, "PRAGMA query_only = ON").Run();
}

// The four tables must be ordinary tables of the file: a view or a virtual table of that name would run code
// of the file's author when read.
void TImportSource::CheckTables() {
    QSet<QString> tables;
    TStatement list(FDb, "SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage > 0");
    while (list.Step())
        tables.insert(list.Text(0).toLower());
    for (const QString& table : ProgramTables) {
        if (!tables.contains(table.toLower()))
            Refuse(QStringLiteral("в нём нет таблицы %1").arg(table));
        CheckColumnsAreStored(table);
    }
}

// A generated column is computed by an expression of the file each time it is read.
void TImportSource::CheckColumnsAreStored(const QString& table) {
    TStatement columns(FDb, "SELECT name FROM pragma_table_xinfo(?) WHERE hidden <> 0");
    columns.BindText(1, table);
    if (columns.Step())
        Refuse(QStringLiteral("столбец %1 таблицы %2 вычисляется выражением").arg(columns.Text(0), table));
}

void TImportSource::Prepare() {
    sqlite3_set_authorizer(FDb, Authorize, nullptr);
    FBooks = std::make_unique<TStatement>(FDb, BooksSQL());
    FPlans = std::make_unique<TStatement>(FDb, PlansSQL());
    FJournal = std::make_unique<TStatement>(FDb, JournalSQL);
}

bool TImportSource::Next(TStatement& statement) {
    try {
        return statement.Step();
    } catch (const EDatabaseError& e) {
        Failed(e.message());
    }
}

void TImportSource::ReadBooks(const std::function<void(const TSourceBook&)>& each, const TRefused& refused) {
    TSourceBook book;
    while (Next(*FBooks)) {
        book.Id = FBooks->Int(0);
        if (const int column = int(FBooks->Int(1)); column > 0) {
            refused({QStringLiteral("Books"), book.Id, QString::fromLatin1(BookColumns[column - 1]),
                     FBooks->Bytes(1 + column)});
            continue;
        }
        book.Title = FBooks->Utf8(2);
        book.LName = FBooks->Utf8(3);
        book.FName = FBooks->Utf8(4);
        book.PName = FBooks->Utf8(5);
        book.Rating = FBooks->Utf8(6);
        book.Comment = FBooks->Utf8(7);
        each(book);
    }
}

namespace {
std::optional<qint64> BookId(const TStatement& statement) {
    // In a file of the program the id is an integer; anything else can match no book.
    if (!statement.IsInteger(0))
        return std::nullopt;
    return statement.Int(0);
}
} // namespace

void TImportSource::ReadPlans(const std::function<void(const TSourcePlan&)>& each, const TRefused& refused) {
    TSourcePlan plan;
    for (qint64 row = 1; Next(*FPlans); ++row) {
        if (FPlans->Int(1) > 0) {
            refused({QStringLiteral("WishList"), row, QStringLiteral("WLName"), FPlans->Bytes(2)});
            continue;
        }
        plan.BookId = BookId(*FPlans);
        plan.WishList = FPlans->Utf8(2);
        plan.AddDate = OptionalDouble(*FPlans, 3);
        each(plan);
    }
}

void TImportSource::ReadJournal(const std::function<void(const TSourceEntry&)>& each) {
    TSourceEntry entry;
    while (Next(*FJournal)) {
        entry.BookId = BookId(*FJournal);
        entry.Start = OptionalDouble(*FJournal, 1);
        entry.End = OptionalDouble(*FJournal, 2);
        each(entry);
    }
}
