/*
 * Fills TReadingFigures from the reading journal with SQL built here. Read registers CountBy on
 * the connection before any query that calls it, then runs the journal, top-author, open-entry and
 * page queries in turn. Stored dates are Julian day numbers, usable only from year 1 through year
 * 9999. The journal query returns two CountBy texts, parsed into maps from value to count. Top
 * authors take two queries: counts by author id, then the names of the candidates, passed as a
 * JSON array.
 */
#include "storage/ReadingStats.h"

#include "storage/Connection.h"
#include "storage/CountBy.h"
#include "storage/DataSet.h"
#include "storage/SQLText.h"

#include <QDate>
#include <algorithm>

namespace {

// Keys of the journal's day counts that are no day.
constexpr qint64 InProgressKey = -1;
// Negative, so neither key can collide with the day number of a usable date, which is always
// positive.
constexpr qint64 UndatedKey = -2;

// The midnights that begin 1 January of the year 1 and of the year 10000.
QString FirstDay() {
    // A midnight lies half a day before the noon that a Julian day number names.
    return SQLText::FloatText(SQLText::JulianDayNumber(1, 1, 1) - 0.5);
}

QString EndOfDays() {
    return SQLText::FloatText(SQLText::JulianDayNumber(10000, 1, 1) - 0.5);
}

// True for a usable date, NULL (never true) for a NULL column.
QString Dated(const QString& column) {
    return QStringLiteral("%1 >= %2 AND %1 < %3").arg(column, FirstDay(), EndOfDays());
}

// The day number of the calendar day a stored date falls on: days begin at midnight, half a day before the
// Julian day number's noon.
QString DayNumber(const QString& column) {
    // A value from one midnight up to just before the next maps to one integer: 2460000.4 becomes
    // 2460000, and 2460000.5 becomes 2460001.
    return QStringLiteral("CAST(%1 + 0.5 AS INTEGER)").arg(column);
}

QString AuthorName(const QString& table) {
    // RTRIM drops the trailing spaces left when the first or middle name is NULL; a NULL last name
    // makes the whole name NULL.
    return QStringLiteral("RTRIM(%1.LName||' '||Coalesce(%1.FName,'')||' '||Coalesce(%1.PName,''))").arg(table);
}

// Returns the first column of the first row.
QString SingleValue(TConnection& db, const QString& sql) {
    TDataSet query(db, QStringLiteral("StatFm"));
    query.SetSQL(sql);
    query.Open();
    return query.Text(0, 0);
}

void ReadJournal(TConnection& db, TReadingFigures& figures) {
    TDataSet query(db, QStringLiteral("StatFm"));
    query.SetSQL(ReadingStats::JournalSQL());
    query.Open();
    // Keys are the end day for finished entries, InProgressKey when only the start is usable, and
    // UndatedKey otherwise.
    const QMap<qint64, int> days = CountBy::Parse(query.FieldByName(QStringLiteral("Days")).AsString());
    for (auto it = days.constBegin(); it != days.constEnd(); ++it) {
        if (it.key() == InProgressKey) {
            figures.InProgress += it.value();
        } else if (it.key() == UndatedKey) {
            figures.Undated += it.value();
        } else {
            const QDate day = QDate::fromJulianDay(it.key());
            // Months are stored January at index 0.
            figures.Finished[day.year()][day.month() - 1] += it.value();
        }
    }
    const QMap<qint64, int> pace = CountBy::Parse(query.FieldByName(QStringLiteral("Pace")).AsString());
    // A start after the end is a slip of the pen, no pace.
    for (auto it = pace.lowerBound(0); it != pace.constEnd(); ++it)
        figures.Pace.insert(int(it.key()), it.value());
}

void ReadPages(TConnection& db, TReadingFigures& figures) {
    TDataSet query(db, QStringLiteral("StatFm"));
    query.SetSQL(ReadingStats::PagesSQL());
    query.Open();
    // One row per year with a positive page sum; years without one stay absent.
    for (int row = 0; row < query.RecordCount(); ++row)
        figures.Pages.insert(query.Value(row, 0).toInt(), query.Value(row, 1).toInt());
}

// The authors counted most, and those with as many as the last of them: which of the equal ones are shown goes by
// name, and only the database orders names as the grids do.
QList<qint64> Candidates(const QMap<qint64, int>& counts) {
    // With TopAuthorCount 3 and counts 5, 4, 3, 3: least is 3, so four authors are candidates and
    // the name order decides which three stay. With fewer authors than TopAuthorCount, least is
    // the smallest count and all are kept.
    QList<int> values = counts.values();
    std::sort(values.begin(), values.end(), std::greater<int>());
    const int least = values.value(std::min<qsizetype>(ReadingStats::TopAuthorCount, values.size()) - 1);
    QList<qint64> ids;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() >= least)
            ids << it.key();
    }
    return ids;
}

QString JsonArray(const QList<qint64>& ids) {
    QStringList numbers;
    for (qint64 id : ids)
        numbers << QString::number(id);
    return QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
}

void ReadTopAuthors(TConnection& db, TReadingFigures& figures) {
    const QMap<qint64, int> counts = CountBy::Parse(SingleValue(db, ReadingStats::AuthorCountsSQL()));
    if (counts.isEmpty())
        return;
    TDataSet names(db, QStringLiteral("StatFm"));
    names.SetSQL(ReadingStats::AuthorNamesSQL());
    names.SetParam(QStringLiteral(":ids"), JsonArray(Candidates(counts)));
    names.Open();
    QList<TAuthorCount> authors;
    for (int row = 0; row < names.RecordCount(); ++row)
        authors.append({names.Text(row, 1), counts.value(names.LargeInt(row, 0))});
    // Stable, so authors with equal counts keep the database's name order before the list is cut.
    std::stable_sort(authors.begin(), authors.end(),
                     [](const TAuthorCount& a, const TAuthorCount& b) { return a.Entries > b.Entries; });
    figures.TopAuthors = authors.mid(0, ReadingStats::TopAuthorCount);
}

void ReadOpenEntries(TConnection& db, TReadingFigures& figures) {
    TDataSet query(db, QStringLiteral("StatFm"));
    query.SetSQL(ReadingStats::ReadingSQL());
    query.Open();
    for (int row = 0; row < query.RecordCount(); ++row)
        figures.Reading.append({query.Text(row, 0), query.Text(row, 1), query.Value(row, 2).toDouble()});
}

} // namespace

namespace ReadingStats {

// CountBy must be registered before JournalSQL and AuthorCountsSQL run.
TReadingFigures Read(TConnection& db) {
    CountBy::Register(db.Handle());
    TReadingFigures figures;
    ReadJournal(db, figures);
    ReadTopAuthors(db, figures);
    ReadOpenEntries(db, figures);
    ReadPages(db, figures);
    return figures;
}

QString JournalSQL() {
    return QStringLiteral("SELECT\n"
                          "\tCountBy(CASE WHEN %1 THEN %3 WHEN %2 THEN %5 ELSE %6 END) AS Days,\n"
                          "\tCountBy(CASE WHEN %1 AND %2 THEN %3 - %4 END) AS Pace\n"
                          "FROM ReadList")
        .arg(Dated(QStringLiteral("EndDate")), Dated(QStringLiteral("StartDate")), DayNumber(QStringLiteral("EndDate")),
             DayNumber(QStringLiteral("StartDate")), QString::number(InProgressKey), QString::number(UndatedKey));
}

QString PagesSQL() {
    // SQLite's strftime reads a numeric argument as a Julian day number. Pages of zero or below
    // are left out.
    return QStringLiteral("SELECT CAST(strftime('%Y', r.EndDate) AS INTEGER) AS Year, SUM(d.Pages) AS Pages\n"
                          "FROM ReadList r JOIN BookDetails d ON d.BookID = r.BookID\n"
                          "WHERE %1 AND d.Pages > 0\n"
                          "GROUP BY 1")
        .arg(Dated(QStringLiteral("r.EndDate")));
}

QString AuthorCountsSQL() {
    return QStringLiteral("SELECT CountBy(b.AuthorID) AS Authors\n"
                          "FROM ReadList r JOIN Books b ON b.ROWID = r.BookID\n"
                          "WHERE %1")
        .arg(Dated(QStringLiteral("r.EndDate")));
}

QString AuthorNamesSQL() {
    return QStringLiteral("SELECT a.ROWID, %1 AS Name\n"
                          "FROM Authors a\n"
                          "WHERE a.ROWID IN (SELECT value FROM json_each(:ids))\n"
                          "ORDER BY Name")
        .arg(AuthorName(QStringLiteral("a")));
}

QString ReadingSQL() {
    // Matches the in-progress count: an end date that is not usable (NULL makes Coalesce give 0)
    // together with a usable start. The latest starts come first, with ties broken by the later
    // journal row.
    return QStringLiteral("SELECT\n"
                          "\tb.Title,\n"
                          "\t%1 AS Name,\n"
                          "\tr.StartDate\n"
                          "FROM ReadList r\n"
                          "JOIN Books b ON b.ROWID = r.BookID\n"
                          "LEFT JOIN Authors a ON a.ROWID = b.AuthorID\n"
                          "WHERE NOT Coalesce(%2, 0) AND %3\n"
                          "ORDER BY r.StartDate DESC, r.ROWID DESC\n"
                          "LIMIT %4")
        .arg(AuthorName(QStringLiteral("a")), Dated(QStringLiteral("r.EndDate")), Dated(QStringLiteral("r.StartDate")),
             QString::number(ReadingShown));
}

} // namespace ReadingStats
