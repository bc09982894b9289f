#include "storage/DBOperations.h"

#include "storage/BookDetails.h"
#include "storage/DM.h"
#include "storage/SQLText.h"
#include "storage/Savepoint.h"
#include "storage/Statement.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

using namespace SQLText;

namespace DBOperations {

namespace {

TConnection& DB() {
    return TDM::Instance().DB;
}

void Execute(const QString& sql) {
    DB().ExecuteDirect(sql);
}

// Closes the scratch query, gives it the text and opens it; the caller reads its fields.
TDataSet& LookUp(const QString& sql) {
    TDataSet& query = TDM::Instance().Query;
    query.Close();
    query.SetSQL(sql);
    query.Open();
    return query;
}

int FirstRowIdOrNone(const QString& sql) {
    TDataSet& query = LookUp(sql);
    if (query.RecordCount() == 0)
        return -1;
    query.First();
    return query.FieldByName(QStringLiteral("ROWID")).AsInteger();
}

QString NameTest(const QString& part) {
    return part.isEmpty() ? QStringLiteral("IS NULL") : QStringLiteral("= ") + TextLiteral(part);
}

QString Id(int id) {
    return QString::number(id);
}

// Ids and dates handed over as text still reach SQL only as numbers or NULL.
QString CheckedNumberText(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (text.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0 || number.match(text).hasMatch())
        return text;
    throw EDatabaseError(QStringLiteral("\"%1\" is not a valid number").arg(text));
}

QString WishListName(const QString& name) {
    return CutUtf8(name, 255);
}

QString AuthorRow(const AuthorRec& a) {
    return QStringLiteral("(") + TextLiteral(a.LName) + QLatin1Char(',') + QuoteText(a.FName) + QLatin1Char(',') +
           QuoteText(a.PName) + QLatin1Char(')');
}

QString BookRow(const BookRec& b) {
    return QStringLiteral("(") + TextLiteral(b.Title) + QLatin1Char(',') + IntOrNull(b.AuthorID, -1) +
           QLatin1Char(',') + QuoteText(b.Rating) + QLatin1Char(',') + QuoteText(b.Comment) + QLatin1Char(')');
}

const char* const CreateStatements[] = {
    "CREATE TABLE Authors (ROWID INTEGER PRIMARY KEY, LName CHAR NOT NULL,FName CHAR, PName CHAR, "
    "UNIQUE(LName,FName,PName));",
    "CREATE UNIQUE INDEX id_a ON Authors(ROWID)",
    "CREATE TABLE Books (ROWID INTEGER PRIMARY KEY, Title CHAR NOT NULL,AuthorID INTEGER REFERENCES "
    "Authors(ROWID) ON DELETE CASCADE,Rating CHAR, Comment CHAR, UNIQUE(Title, AuthorID));",
    "CREATE UNIQUE INDEX id_B ON Books(ROWID)",
    "CREATE TABLE ReadList (BookID INTEGER REFERENCES Books(ROWID) ON DELETE CASCADE, StartDate REAL, EndDate "
    "REAL);",
    "CREATE TABLE WishList (BookID INTEGER REFERENCES Books(ROWID) ON DELETE CASCADE, WLName CHAR, AddDate REAL "
    "DEFAULT(julianday('now')), UNIQUE(BookID, WLName));",
};

const char* const NewAuthorsSQL =
    " SELECT DISTINCT      a.LName,     a.FName,     a.PName  FROM Lists_move a LEFT JOIN Authors b ON a.LName = "
    "b.LName AND      (a.FName = b.FName OR         (a.FName IS NULL AND b.FName IS NULL)) AND         (a.PName "
    "= b.PName OR (a.PName IS NULL AND b.PName IS NULL))  WHERE     b.LName IS NULL AND     a.LName IS NOT NULL";

const char* const NewBooksSQL =
    " SELECT     a.Title,     a.Rating,     a.Comment,     b.ROWID FROM Lists_move a LEFT JOIN Authors b ON     "
    "a.LName = b.LName AND     (a.FName = b.FName OR     (a.FName IS NULL AND b.FName IS NULL)) AND     (a.PName "
    "= b.PName OR     (a.PName IS NULL AND b.PName IS NULL)) LEFT JOIN Books c ON     a.Title = c.Title AND     "
    "(b.ROWID = c.AuthorID or (b.ROWID IS NULL AND c.AuthorID IS NULL)) WHERE c.Title IS NULL";

// NewBooksSQL with the staged row's place, for InsertNewStagedBooks.
const char* const NewStagedBooksSQL =
    "SELECT a.ROWID AS StagedRow, a.Title, a.Rating, a.Comment, b.ROWID AS AuthorID FROM Lists_move a LEFT JOIN "
    "Authors b ON "
    "a.LName = b.LName AND (a.FName = b.FName OR (a.FName IS NULL AND b.FName IS NULL)) AND (a.PName = b.PName OR "
    "(a.PName IS NULL AND b.PName IS NULL)) LEFT JOIN Books c ON a.Title = c.Title AND (b.ROWID = c.AuthorID OR "
    "(b.ROWID IS NULL AND c.AuthorID IS NULL)) WHERE c.Title IS NULL";

const char* const UnplannedBooksSQL =
    " SELECT c.ROWID FROM Lists_move a  LEFT JOIN Authors b ON     (         a.LName = b.LName AND          "
    "(a.FName = b.FName OR (a.FName IS NULL AND b.FName IS NULL)) AND          (a.PName = b.PName OR (a.PName IS "
    "NULL AND b.PName IS NULL))     ) OR (a.LName IS NULL AND b.LName IS NULL) LEFT JOIN Books c ON     a.Title = "
    "c.Title AND     (b.ROWID = c.AuthorID OR b.ROWID IS NULL AND a.LName IS NULL)  LEFT JOIN WishList d ON "
    "c.ROWID = d.BookID WHERE d.BookID IS NULL";

void CreateSchema() {
    TConnection& db = DB();
    db.StartTransaction();
    for (const char* statement : CreateStatements)
        db.ExecuteDirect(QString::fromUtf8(statement));
    db.Commit();
}

// Beyond the schema of the first start. Books_AuthorID: the authors list counts every author's books and deleting
// an author looks them up; with the titles in the index neither reads the books themselves. ReadList_BookID: the
// list editor's library grid joins every book with its journal entries, which otherwise costs a temporary index
// over the whole journal at every keystroke. Files made earlier gain them when they open; they change nothing a
// reader of the file relies on.
const char* const ExtraIndexes[][2] = {
    {"Books_AuthorID", "CREATE INDEX IF NOT EXISTS Books_AuthorID ON Books(AuthorID, Title)"},
    {"ReadList_BookID", "CREATE INDEX IF NOT EXISTS ReadList_BookID ON ReadList(BookID)"},
};

bool HasIndex(const char* name) {
    TDataSet& query = LookUp(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ") +
                             TextLiteral(QString::fromLatin1(name)));
    return query.RecordCount() > 0;
}

void AddIndexes() {
    bool missing = false;
    for (const auto& index : ExtraIndexes)
        missing = missing || !HasIndex(index[0]);
    if (!missing)
        return;
    TConnection& db = DB();
    try {
        for (const auto& index : ExtraIndexes)
            db.ExecuteDirect(QString::fromLatin1(index[1]));
        db.Commit();
    } catch (const EDatabaseError&) {
        // Only speed is lost: a file that another program holds or that cannot be written opens without them.
        db.Rollback();
    }
}

bool Busy(const TConnection& db) {
    return db.Connected() && (sqlite3_errcode(db.Handle()) & 0xff) == SQLITE_BUSY;
}

[[noreturn]] void RefuseForeignFile(TConnection& db, const QString& path) {
    db.Close();
    db.SetUnavailableReason(
        QStringLiteral("Файл «%1» не является базой данных Tomelog или повреждён. Файл оставлен как есть.\n%2")
            .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path)));
    throw EDatabaseError(db.UnavailableReason());
}

// An empty file, another program's database or a damaged one is left untouched and named in plain words; the
// program then stays without a database instead of failing at every query. A lock held by another program is
// not damage: the connection stays, so the database is usable once the lock is gone.
void OpenExisting(TConnection& db, const QString& path) {
    try {
        db.Open();
        const int own = LookUp(QStringLiteral("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND "
                                              "name IN ('Authors', 'Books', 'ReadList', 'WishList')"))
                            .FieldByName(QStringLiteral("n"))
                            .AsInteger();
        if (own != 4)
            RefuseForeignFile(db, path);
    } catch (const EDatabaseError&) {
        if (!db.Connected())
            throw;
        if (!Busy(db))
            RefuseForeignFile(db, path);
        // The journal's own query reports the lock, once, when it cannot read either.
        return;
    }
    AddIndexes();
    BookDetails::EnsureTable(db);
}

void RemoveFileAndJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// The schema is made in a file of its own and renamed into place once whole: a start cut short (a kill, a full
// disk) leaves either no database or a whole empty one, never a file that every later start refuses. What such a
// start left under the working name is made anew.
void CreateFile(TConnection& db, const QString& path) {
    const QString building = path + QStringLiteral(".new");
    RemoveFileAndJournal(building);
    db.SetDatabaseName(building);
    try {
        db.Open();
        CreateSchema();
        db.Close();
    } catch (...) {
        db.Close();
        db.SetDatabaseName(path);
        RemoveFileAndJournal(building);
        throw;
    }
    db.SetDatabaseName(path);
    if (QFile::rename(building, path))
        return;
    RemoveFileAndJournal(building);
    // Another copy of the program, started at the same moment, may have put its own whole file there first.
    if (!QFileInfo::exists(path))
        throw EDatabaseError(
            QStringLiteral("Не удалось создать файл базы данных «%1»: файл «%2» не переименован.\n%3")
                .arg(QFileInfo(path).fileName(), QFileInfo(building).fileName(), QDir::toNativeSeparators(path)));
}

} // namespace

void OpenDatabase() {
    TConnection& db = DB();
    const QString path = db.DatabaseName();
    if (!QFileInfo::exists(path))
        CreateFile(db, path);
    OpenExisting(db, path);
}

void RequireDatabase() {
    DB().Handle();
}

void CreateWorkTables() {
    Execute(QStringLiteral("CREATE TEMP TABLE Lists (Title CHAR NOT NULL, LName CHAR, FName CHAR, PName CHAR);"));
    Execute(QStringLiteral("CREATE TEMP TABLE Lists_move (Title CHAR NOT NULL, LName CHAR, FName CHAR, PName CHAR, "
                           "Rating CHAR, Comment CHAR, LROWID NUMBER, UNIQUE(Title, LName, FName, PName));"));
    DB().Commit();
}

void LoadBook(int bookId, BookRec& book, AuthorRec& author) {
    TDataSet& query = LookUp(QStringLiteral("SELECT * FROM Books LEFT JOIN Authors ON Books.AuthorID = "
                                            "Authors.ROWID WHERE Books.ROWID = ") +
                             Id(bookId));
    query.First();
    book.Title = query.FieldByName(QStringLiteral("Title")).AsString();
    book.Comment = query.FieldByName(QStringLiteral("Comment")).AsString();
    book.Rating = query.FieldByName(QStringLiteral("Rating")).AsString();
    author.FName = query.FieldByName(QStringLiteral("FName")).AsString();
    author.LName = query.FieldByName(QStringLiteral("LName")).AsString();
    author.PName = query.FieldByName(QStringLiteral("PName")).AsString();
}

int AddAuthor(const AuthorRec& author) {
    Execute(QStringLiteral("INSERT INTO Authors (LName, FName, PName) VALUES(%1,%2,%3);")
                .arg(TextLiteral(author.LName), QuoteText(author.FName), QuoteText(author.PName)));
    return LastInsertId();
}

int AddBook(const BookRec& book) {
    Execute(QStringLiteral("INSERT INTO Books(Title, AuthorID, Rating, Comment) VALUES (%1,%2,%3,%4);")
                .arg(TextLiteral(book.Title), IntOrNull(book.AuthorID, -1), QuoteText(book.Rating),
                     QuoteText(book.Comment)));
    return LastInsertId();
}

void AddAuthors(const QList<AuthorRec>& authors) {
    QStringList rows;
    rows.reserve(authors.size());
    for (const AuthorRec& a : authors)
        rows << AuthorRow(a);
    Execute(QStringLiteral("INSERT INTO Authors (LName, FName, PName) VALUES ") + rows.join(QLatin1Char(',')));
}

void AddBooks(const QList<BookRec>& books) {
    QStringList rows;
    rows.reserve(books.size());
    for (const BookRec& b : books)
        rows << BookRow(b);
    Execute(QStringLiteral("INSERT INTO Books (Title, AuthorID, Rating, Comment) VALUES ") +
            rows.join(QLatin1Char(',')));
}

void UpdateAuthor(int authorId, const AuthorRec& author) {
    Execute(QStringLiteral("UPDATE Authors SET LName=%1,FName=%2,PName=%3 WHERE ROWID=%4")
                .arg(QuoteText(author.LName), QuoteText(author.FName), QuoteText(author.PName), Id(authorId)));
}

void UpdateBook(int bookId, const BookRec& book) {
    Execute(QStringLiteral("UPDATE Books SET Title=%1, AuthorID=%2, rating=%3, Comment=%4 WHERE ROWID=%5")
                .arg(TextLiteral(book.Title), IntOrNull(book.AuthorID, -1), QuoteText(book.Rating),
                     QuoteText(book.Comment), Id(bookId)));
}

void UnlinkAuthor(int authorId) {
    Execute(QStringLiteral("UPDATE Books SET AuthorID=NULL WHERE AuthorID = ") + Id(authorId));
}

int FindAuthor(const AuthorRec& author) {
    return FirstRowIdOrNone(QStringLiteral("SELECT ROWID FROM Authors WHERE LName = %1 AND FName %2 AND PName %3;")
                                .arg(TextLiteral(author.LName), NameTest(author.FName), NameTest(author.PName)));
}

int FindBook(const BookRec& book) {
    const QString authorTest =
        book.AuthorID == -1 ? QStringLiteral("IS NULL") : QStringLiteral("= ") + Id(book.AuthorID);
    return FirstRowIdOrNone(QStringLiteral("SELECT ROWID FROM Books WHERE Title = %1 AND AuthorID %2")
                                .arg(TextLiteral(book.Title), authorTest));
}

int LastInsertId() {
    TDataSet& query = LookUp(QStringLiteral("SELECT last_insert_rowid() AS id"));
    query.First();
    return query.FieldByName(QStringLiteral("id")).AsInteger();
}

QStringList GetAuthorNames() {
    TDataSet& query = LookUp(
        QStringLiteral("SELECT RTRIM(Lname||' '||Coalesce(Fname,'')||' '||Coalesce(Pname,'')) AS Name FROM Authors"));
    QStringList names;
    query.First();
    if (query.RecordCount() > 0)
        names << QStringLiteral("(все)");
    const int name = query.FieldIndex(QStringLiteral("Name"));
    names.reserve(query.RecordCount() + 1);
    for (int row = 0; row < query.RecordCount(); ++row)
        names << query.Text(row, name);
    // The scratch query would otherwise hold a second copy of every name until its next use.
    query.Close();
    return names;
}

int AddJournalEntry(int bookId, const QString& start, const QString& end) {
    Execute(QStringLiteral("INSERT INTO ReadList VALUES (%1,%2,%3);")
                .arg(Id(bookId), CheckedNumberText(start), CheckedNumberText(end)));
    return LastInsertId();
}

void UpdateJournalEntry(int entryId, int bookId, const QString& start, const QString& end) {
    Execute(QStringLiteral("UPDATE ReadList SET BookID=%1, StartDate=%2, EndDate=%3 WHERE ROWID = %4")
                .arg(Id(bookId), CheckedNumberText(start), CheckedNumberText(end), Id(entryId)));
}

int AddPlan(int bookId, const QString& wishList) {
    Execute(QStringLiteral("INSERT INTO WishList(BookID,WLName) VALUES (%1,%2);")
                .arg(Id(bookId), TextLiteral(WishListName(wishList))));
    return LastInsertId();
}

void UpdatePlan(int planId, int bookId, const QString& wishList) {
    Execute(QStringLiteral("UPDATE WishList SET BookID = %1, WLName = %2 WHERE ROWID = %3")
                .arg(Id(bookId), TextLiteral(WishListName(wishList)), Id(planId)));
}

void RenameWishList(const QString& oldName, const QString& newName) {
    Execute(QStringLiteral("UPDATE WishList SET WLNAME = %1 WHERE WLName = %2;")
                .arg(TextLiteral(WishListName(newName)), TextLiteral(WishListName(oldName))));
    DB().CommitRetaining();
}

void DeleteWishList(const QString& name) {
    Execute(QStringLiteral("DELETE FROM WishList WHERE WLName=%1;").arg(TextLiteral(WishListName(name))));
    DB().CommitRetaining();
}

void MovePlanToJournal(const QString& planId, const QString& bookId, const QString& start, const QString& end,
                       bool commit) {
    // Both statements or neither: a journal row must not appear while its plan stays.
    TSavepoint savepoint(DB());
    Execute(QStringLiteral("INSERT INTO ReadList VALUES(%1,%2,%3);")
                .arg(CheckedNumberText(bookId), CheckedNumberText(start), CheckedNumberText(end)));
    Execute(QStringLiteral("DELETE FROM WishList WHERE ROWID = ") + CheckedNumberText(planId));
    savepoint.Release();
    if (commit)
        DB().CommitRetaining();
}

QStringList GetWishListNames() {
    TDataSet& query = LookUp(QStringLiteral("SELECT DISTINCT WLname FROM WishList"));
    query.First();
    if (query.RecordCount() == 0)
        return {QStringLiteral("default")};
    QStringList names;
    for (int row = 0; row < query.RecordCount(); ++row)
        names << query.Value(row, 0).toString();
    return names;
}

void DeleteRow(const QString& table, int rowId, bool commit) {
    static const QStringList tables = {QStringLiteral("Authors"), QStringLiteral("Books"), QStringLiteral("ReadList"),
                                       QStringLiteral("WishList"), QStringLiteral("Lists_move")};
    if (!tables.contains(table))
        throw EDatabaseError(QStringLiteral("no such table: %1").arg(table));
    Execute(QStringLiteral("DELETE FROM %1 WHERE ROWID = %2").arg(table, Id(rowId)));
    if (commit)
        DB().CommitRetaining();
}

void DeleteRows(const QString& table, const QList<int>& rowIds) {
    {
        TSavepoint savepoint(DB());
        for (int id : rowIds)
            DeleteRow(table, id, false);
        savepoint.Release();
    }
    DB().Commit();
}

void MoveNewAuthors() {
    TDataSet& query = LookUp(QString::fromUtf8(NewAuthorsSQL));
    if (query.RecordCount() == 0)
        return;
    QList<AuthorRec> authors;
    authors.reserve(query.RecordCount());
    for (query.First(); !query.Eof(); query.Next())
        authors.append({query.FieldByName(QStringLiteral("LName")).AsString(),
                        query.FieldByName(QStringLiteral("FName")).AsString(),
                        query.FieldByName(QStringLiteral("PName")).AsString()});
    AddAuthors(authors);
}

namespace {
// Rows between two ticks of a long move, so that a window can repaint.
constexpr int MoveTickRows = 4096;

// The rows of AddBooks, bound to one prepared INSERT: a transfer of a whole library would otherwise build and parse
// one statement of many megabytes.
void AddBooksBound(const QList<BookRec>& books, const std::function<void()>& tick) {
    TConnection& db = DB();
    db.FinishReads();
    db.StartTransaction();
    TStatement insert(db.Handle(), "INSERT INTO Books (Title, AuthorID, Rating, Comment) VALUES (?,?,?,?)");
    int rows = 0;
    for (const BookRec& b : books) {
        insert.BindText(1, PlainText(b.Title));
        if (b.AuthorID == -1)
            insert.BindNull(2);
        else
            insert.BindInt(2, b.AuthorID);
        if (b.Rating.isEmpty())
            insert.BindNull(3);
        else
            insert.BindText(3, PlainText(b.Rating));
        if (b.Comment.isEmpty())
            insert.BindNull(4);
        else
            insert.BindText(4, PlainText(b.Comment));
        insert.Run();
        if (tick && ++rows % MoveTickRows == 0)
            tick();
    }
}
} // namespace

int CountNewStagedBooks() {
    // As NewBooksSQL matches once the new authors are in; before that, a row whose author is not yet in the
    // library is a new book even when an authorless book has its title.
    TDataSet& query = LookUp(QStringLiteral(
        "SELECT count(*) FROM Lists_move a LEFT JOIN Authors b ON a.LName = b.LName AND (a.FName = b.FName OR "
        "(a.FName IS NULL AND b.FName IS NULL)) AND (a.PName = b.PName OR (a.PName IS NULL AND b.PName IS NULL)) "
        "LEFT JOIN Books c ON a.Title = c.Title AND (b.ROWID = c.AuthorID OR (a.LName IS NULL AND c.AuthorID IS "
        "NULL)) WHERE c.ROWID IS NULL"));
    const int count = query.Value(0, 0).toInt();
    query.Close();
    return count;
}

void MoveNewBooks(const std::function<void()>& tick) {
    TConnection& db = DB();
    db.FinishReads();
    QList<BookRec> books;
    // Staged rows whose name parts are absent never collide in Lists_move, so one book can be staged twice; it is
    // added once (the first row's rating and comment), as a second row would break the library's unique key.
    QSet<QPair<QString, int>> taken;
    {
        // Read straight from the statement: a whole library staged at once would otherwise be held in the scratch
        // query, whose large reads also hand SQLite's page cache back just before the inserts need it.
        TStatement rows(db.Handle(), NewBooksSQL);
        for (int row = 1; rows.Step(); ++row) {
            if (tick && row % MoveTickRows == 0)
                tick();
            BookRec book{rows.Text(0), rows.Text(2), rows.Text(1), rows.IsNull(3) ? -1 : int(rows.Int(3))};
            if (!taken.contains({book.Title, book.AuthorID})) {
                taken.insert({book.Title, book.AuthorID});
                books.append(std::move(book));
            }
        }
    }
    if (!books.isEmpty())
        AddBooksBound(books, tick);
}

int InsertNewStagedAuthors() {
    Execute(QStringLiteral("INSERT INTO Authors (LName, FName, PName) ") + QString::fromUtf8(NewAuthorsSQL));
    return int(sqlite3_changes64(DB().Handle()));
}

// The unique key of Books keeps the first of two staged rows of one book with an author; two rows of one book
// without author (NULL never collides) are told apart by the earlier staged row. Reading Books while adding to it
// makes SQLite gather the new rows first, so each is checked against the library as it was.
int InsertNewStagedBooks() {
    Execute(QStringLiteral("INSERT OR IGNORE INTO Books (Title, AuthorID, Rating, Comment) SELECT Title, AuthorID, "
                           "Rating, Comment FROM (%1) Staged WHERE AuthorID IS NOT NULL OR NOT EXISTS (SELECT 1 FROM "
                           "Lists_move e WHERE e.Title = Staged.Title AND e.LName IS NULL AND e.ROWID < "
                           "Staged.StagedRow)")
                .arg(QString::fromUtf8(NewStagedBooksSQL)));
    return int(sqlite3_changes64(DB().Handle()));
}

void MoveToWishList(const QString& name) {
    TDataSet& query = LookUp(QString::fromUtf8(UnplannedBooksSQL));
    const QString list = TextLiteral(WishListName(name));
    QStringList rows;
    QSet<QString> seen;
    for (query.First(); !query.Eof(); query.Next()) {
        const QString id = query.FieldByName(QStringLiteral("ROWID")).AsString();
        // A staged book the library lacks has no id, and a book matched twice goes on the list once.
        if (id.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        rows << QStringLiteral("(") + id + QLatin1Char(',') + list + QLatin1Char(')');
    }
    if (rows.isEmpty())
        return;
    Execute(QStringLiteral("INSERT INTO WishList (BookID, WLName) VALUES ") + rows.join(QLatin1Char(',')));
    DB().Commit();
}

} // namespace DBOperations
