#include "storage/TrackerStaging.h"

#include "storage/BookDetails.h"
#include "storage/Connection.h"
#include "storage/DBOperations.h"
#include "storage/SQLText.h"
#include "storage/Statement.h"
#include "storage/TomeDate.h"

namespace {

const char* const CreateSQL[] = {
    "CREATE TEMP TABLE IF NOT EXISTS Tracker_move (Line INTEGER PRIMARY KEY, Title CHAR NOT NULL, LName CHAR, "
    "FName CHAR, Rating CHAR, Comment CHAR, Status CHAR)",
    "CREATE TEMP TABLE IF NOT EXISTS Tracker_reads (Line INTEGER, StartDate REAL, EndDate REAL)",
    "CREATE TEMP TABLE IF NOT EXISTS Tracker_plans (Line INTEGER, WLName CHAR, AddDate REAL)",
    "CREATE TEMP TABLE IF NOT EXISTS Tracker_details (Line INTEGER PRIMARY KEY, ISBN CHAR, Pages INTEGER, Year "
    "INTEGER, Publisher CHAR, Format CHAR)",
    // The library's book of each staged line.
    "CREATE TEMP TABLE IF NOT EXISTS Tracker_ids (Line INTEGER PRIMARY KEY, BookID INTEGER)",
    "CREATE INDEX IF NOT EXISTS temp.Tracker_move_Title ON Tracker_move (Title)",
    // The merge looks lines up by book and the preview drops them by line; without these both scan per row.
    "CREATE INDEX IF NOT EXISTS temp.Tracker_ids_BookID ON Tracker_ids (BookID)",
    "CREATE INDEX IF NOT EXISTS temp.Tracker_reads_Line ON Tracker_reads (Line)",
    "CREATE INDEX IF NOT EXISTS temp.Tracker_plans_Line ON Tracker_plans (Line)",
};

// The same-book rule: equal title, equal surname and given name or both absent; the services give no patronymic.
// A book the library lacks gets the negative of its first line, so lines naming one new book count it once.
const char* const MapSQL =
    "INSERT INTO Tracker_ids (Line, BookID) SELECT m.Line, coalesce((SELECT c.ROWID FROM Books c LEFT JOIN Authors "
    "a ON a.ROWID = c.AuthorID WHERE c.Title = m.Title AND a.LName IS m.LName AND a.FName IS m.FName AND a.PName IS "
    "NULL ORDER BY c.ROWID LIMIT 1), -(SELECT min(k.Line) FROM Tracker_move k WHERE k.Title = m.Title AND k.LName IS "
    "m.LName AND k.FName IS m.FName)) FROM Tracker_move m";

// A reading is new when the file holds more of it (same book and dates) than the journal does: a re-read on
// unknown dates twice in the file is two entries, and a second import finds both. Goodreads keeps no first day, so
// a reading with an end and no start is the journal's entry ending that day, whenever it began: a journal written
// to a Goodreads file and read back adds nothing.
const char* const NewReadingsSQL =
    " FROM (SELECT i.BookID AS BookID, r.StartDate AS StartDate, r.EndDate AS EndDate, row_number() OVER "
    "(PARTITION BY i.BookID, r.StartDate, r.EndDate ORDER BY r.Line) AS n FROM Tracker_reads r "
    "JOIN Tracker_ids i ON i.Line = r.Line) s WHERE s.n > (SELECT count(*) FROM ReadList l WHERE l.BookID = "
    "s.BookID AND l.EndDate IS s.EndDate AND (l.StartDate IS s.StartDate OR (s.StartDate IS NULL AND s.EndDate IS "
    "NOT NULL)))";

const char* const NewPlansSQL =
    " FROM (SELECT i.BookID AS BookID, p.WLName AS WLName, min(p.AddDate) AS AddDate FROM Tracker_plans p JOIN "
    "Tracker_ids i ON i.Line = p.Line GROUP BY i.BookID, p.WLName) s WHERE NOT EXISTS (SELECT 1 "
    "FROM WishList w WHERE w.BookID = s.BookID AND w.WLName = s.WLName)";

// A book keeps the details it has and gains those it lacks; of several lines naming one book the first gives them.
const char* const MergeDetailsSQL =
    "INSERT INTO BookDetails (BookID, ISBN, Pages, Year, Publisher, Format) SELECT i.BookID, d.ISBN, d.Pages, "
    "d.Year, d.Publisher, d.Format FROM Tracker_details d JOIN Tracker_ids i ON i.Line = d.Line WHERE i.BookID > 0 "
    "ORDER BY d.Line ON CONFLICT(BookID) DO UPDATE SET ISBN = coalesce(ISBN, excluded.ISBN), Pages = "
    "coalesce(Pages, excluded.Pages), Year = coalesce(Year, excluded.Year), Publisher = coalesce(Publisher, "
    "excluded.Publisher), Format = coalesce(Format, excluded.Format)";

const char* const NewBooksSQL = "SELECT count(DISTINCT BookID) FROM Tracker_ids WHERE BookID < 0";

void BindOptional(TStatement& statement, int index, const QString& text) {
    if (text.isEmpty())
        statement.BindNull(index);
    else
        statement.BindText(index, text);
}

void BindWhole(TStatement& statement, int index, std::optional<int> value) {
    if (value)
        statement.BindInt(index, *value);
    else
        statement.BindNull(index);
}

void StageDetails(TStatement& details, const TrackerBookRec& book) {
    const BookDetailsRec& d = book.Details;
    if (d.IsEmpty())
        return;
    details.BindInt(1, book.Line);
    BindOptional(details, 2, d.Isbn);
    BindWhole(details, 3, d.Pages);
    BindWhole(details, 4, d.Year);
    BindOptional(details, 5, SQLText::PlainText(d.Publisher));
    BindOptional(details, 6, SQLText::PlainText(d.Format));
    details.Run();
}

void BindDate(TStatement& statement, int index, const QDate& date) {
    if (date.isValid())
        statement.BindDouble(index, SQLText::JulianDay(TTomeDate::FromQDate(date)));
    else
        statement.BindNull(index);
}

QString StatusOf(const TrackerBookRec& book) {
    QStringList parts;
    if (!book.Readings.isEmpty())
        parts << QStringLiteral("прочитано: %1").arg(book.Readings.size());
    for (const TrackerPlanRec& plan : book.Plans)
        parts << QStringLiteral("план «%1»").arg(plan.List);
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString TTrackerStaging::RowsTable() {
    return QStringLiteral("Tracker_move");
}

void TTrackerStaging::CreateTables() {
    for (const char* sql : CreateSQL)
        FDb.ExecuteDirect(QString::fromLatin1(sql));
}

int TTrackerStaging::Number(const char* sql) {
    TStatement statement(FDb.Handle(), QByteArray(sql));
    return statement.Step() ? int(statement.Int(0)) : 0;
}

void TTrackerStaging::Stage(const QList<TrackerBookRec>& books) {
    CreateTables();
    for (const char* table : {"Tracker_move", "Tracker_reads", "Tracker_plans", "Tracker_details", "Tracker_ids"})
        FDb.ExecuteDirect(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    TStatement row(FDb.Handle(), "INSERT INTO Tracker_move (Line, Title, LName, FName, Rating, Comment, Status) "
                                 "VALUES (?,?,?,?,?,?,?)");
    TStatement reading(FDb.Handle(), "INSERT INTO Tracker_reads (Line, StartDate, EndDate) VALUES (?,?,?)");
    TStatement plan(FDb.Handle(), "INSERT INTO Tracker_plans (Line, WLName, AddDate) VALUES (?,?,?)");
    TStatement details(FDb.Handle(), "INSERT INTO Tracker_details (Line, ISBN, Pages, Year, Publisher, Format) "
                                     "VALUES (?,?,?,?,?,?)");
    for (const TrackerBookRec& book : books) {
        // Stored as the library stores them, so that the lines find their books again after the merge.
        row.BindInt(1, book.Line);
        row.BindText(2, SQLText::PlainText(book.Title));
        BindOptional(row, 3, SQLText::PlainText(book.LName));
        BindOptional(row, 4, book.LName.isEmpty() ? QString() : SQLText::PlainText(book.FName));
        BindOptional(row, 5, SQLText::PlainText(book.Rating));
        BindOptional(row, 6, SQLText::PlainText(book.Comment));
        row.BindText(7, StatusOf(book));
        row.Run();
        StageDetails(details, book);
        for (const TrackerReadingRec& r : book.Readings) {
            reading.BindInt(1, book.Line);
            BindDate(reading, 2, r.Start);
            BindDate(reading, 3, r.End);
            reading.Run();
        }
        for (const TrackerPlanRec& p : book.Plans) {
            plan.BindInt(1, book.Line);
            plan.BindText(2, SQLText::CutUtf8(SQLText::PlainText(p.List), 255));
            BindDate(plan, 3, p.Added);
            plan.Run();
        }
    }
}

void TTrackerStaging::MapBooks() {
    FDb.ExecuteDirect(QStringLiteral("DELETE FROM Tracker_ids"));
    FDb.ExecuteDirect(QString::fromLatin1(MapSQL));
}

TTrackerStaging::TCounts TTrackerStaging::Counts() {
    CreateTables();
    MapBooks();
    TCounts counts;
    counts.Rows = Number("SELECT count(*) FROM Tracker_move");
    counts.Books = Number(NewBooksSQL);
    const QByteArray readings = QByteArrayLiteral("SELECT count(*)") + NewReadingsSQL;
    const QByteArray plans = QByteArrayLiteral("SELECT count(*)") + NewPlansSQL;
    counts.Readings = Number(readings.constData());
    counts.Plans = Number(plans.constData());
    return counts;
}

void TTrackerStaging::DropLines(const QList<int>& lines) {
    for (const char* table : {"Tracker_move", "Tracker_reads", "Tracker_plans", "Tracker_details"}) {
        TStatement drop(FDb.Handle(), QByteArray("DELETE FROM ") + table + " WHERE Line = ?");
        for (const int line : lines) {
            drop.BindInt(1, line);
            drop.Run();
        }
    }
}

TTrackerStaging::TCounts TTrackerStaging::Merge() {
    TCounts added;
    added.Rows = Number("SELECT count(*) FROM Tracker_move");
    const int books = Number("SELECT count(*) FROM Books");
    const int readings = Number("SELECT count(*) FROM ReadList");
    const int plans = Number("SELECT count(*) FROM WishList");
    FDb.ExecuteDirect(QStringLiteral("DELETE FROM Lists_move"));
    FDb.ExecuteDirect(QStringLiteral(
        "INSERT OR IGNORE INTO Lists_move (Title, LName, FName, PName, Rating, Comment) SELECT Title, LName, FName, "
        "NULL, Rating, Comment FROM Tracker_move ORDER BY Line"));
    DBOperations::MoveNewAuthors();
    DBOperations::MoveNewBooks();
    CreateTables();
    MapBooks();
    // A book the library had gains a rating and a comment only where it had none.
    for (const char* column : {"Rating", "Comment"})
        FDb.ExecuteDirect(
            QStringLiteral("UPDATE Books SET %1 = (SELECT m.%1 FROM Tracker_ids i JOIN Tracker_move m ON m.Line = "
                           "i.Line WHERE i.BookID = Books.ROWID AND m.%1 IS NOT NULL ORDER BY m.Line LIMIT 1) WHERE "
                           "%1 IS NULL AND ROWID IN (SELECT BookID FROM Tracker_ids)")
                .arg(QString::fromLatin1(column)));
    // A file that could not be written when it opened keeps no details: the books come in without them.
    if (BookDetails::Stored(FDb))
        FDb.ExecuteDirect(QString::fromLatin1(MergeDetailsSQL));
    FDb.ExecuteDirect(QStringLiteral("INSERT INTO ReadList (BookID, StartDate, EndDate) SELECT BookID, StartDate, "
                                     "EndDate") +
                      QString::fromLatin1(NewReadingsSQL));
    FDb.ExecuteDirect(QStringLiteral("INSERT INTO WishList (BookID, WLName, AddDate) SELECT BookID, WLName, "
                                     "coalesce(AddDate, julianday('now'))") +
                      QString::fromLatin1(NewPlansSQL));
    FDb.ExecuteDirect(QStringLiteral("DELETE FROM Lists_move"));
    added.Books = Number("SELECT count(*) FROM Books") - books;
    added.Readings = Number("SELECT count(*) FROM ReadList") - readings;
    added.Plans = Number("SELECT count(*) FROM WishList") - plans;
    return added;
}
