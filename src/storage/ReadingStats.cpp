#include "storage/ReadingStats.h"

#include "storage/DataSet.h"
#include "storage/SQLText.h"

namespace {

enum Kind { KindFinished = 0, KindInProgress = 1, KindUndated = 2 };

// The midnights that begin 1 January of the year 1 and of the year 10000.
QString FirstDay() {
    return SQLText::FloatText(SQLText::JulianDayNumber(1, 1, 1) - 0.5);
}

QString EndOfDays() {
    return SQLText::FloatText(SQLText::JulianDayNumber(10000, 1, 1) - 0.5);
}

// True for a usable date, NULL (never true) for a NULL column.
QString Dated(const QString& column) {
    return QStringLiteral("%1 >= %2 AND %1 < %3").arg(column, FirstDay(), EndOfDays());
}

QString AuthorName(const QString& table) {
    return QStringLiteral("RTRIM(%1.LName||' '||Coalesce(%1.FName,'')||' '||Coalesce(%1.PName,''))").arg(table);
}

void ReadJournal(TConnection& db, TReadingFigures& figures) {
    TDataSet query(db, QStringLiteral("StatFm"));
    query.SetSQL(ReadingStats::JournalSQL());
    query.Open();
    const int kind = query.FieldIndex(QStringLiteral("Kind"));
    const int year = query.FieldIndex(QStringLiteral("Year"));
    const int month = query.FieldIndex(QStringLiteral("Month"));
    const int entries = query.FieldIndex(QStringLiteral("Entries"));
    for (int row = 0; row < query.RecordCount(); ++row) {
        const int count = int(query.LargeInt(row, entries));
        switch (query.LargeInt(row, kind)) {
        case KindFinished:
            figures.Finished[int(query.LargeInt(row, year))][query.LargeInt(row, month) - 1] += count;
            break;
        case KindInProgress:
            figures.InProgress += count;
            break;
        default:
            figures.Undated += count;
        }
    }
}

void ReadPace(TConnection& db, TReadingFigures& figures) {
    TDataSet query(db, QStringLiteral("StatFm"));
    query.SetSQL(ReadingStats::PaceSQL());
    query.Open();
    for (int row = 0; row < query.RecordCount(); ++row)
        figures.Pace.insert(int(query.LargeInt(row, 0)), int(query.LargeInt(row, 1)));
}

void ReadTopAuthors(TConnection& db, TReadingFigures& figures) {
    TDataSet query(db, QStringLiteral("StatFm"));
    query.SetSQL(ReadingStats::TopAuthorsSQL());
    query.Open();
    for (int row = 0; row < query.RecordCount(); ++row)
        figures.TopAuthors.append({query.Text(row, 0), int(query.LargeInt(row, 1))});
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

TReadingFigures Read(TConnection& db) {
    TReadingFigures figures;
    ReadJournal(db, figures);
    ReadPace(db, figures);
    ReadTopAuthors(db, figures);
    ReadOpenEntries(db, figures);
    return figures;
}

QString JournalSQL() {
    // The days are grouped first, so the calendar is worked out once per day and not once per entry.
    return QStringLiteral("SELECT\n"
                          "\tKind,\n"
                          "\tCAST(strftime('%Y', Day) AS INTEGER) AS Year,\n"
                          "\tCAST(strftime('%m', Day) AS INTEGER) AS Month,\n"
                          "\tSUM(Entries) AS Entries\n"
                          "FROM (\n"
                          "\tSELECT\n"
                          "\t\tCASE WHEN %1 THEN 0 WHEN %2 THEN 1 ELSE 2 END AS Kind,\n"
                          "\t\tCASE WHEN %1 THEN EndDate END AS Day,\n"
                          "\t\tCOUNT(*) AS Entries\n"
                          "\tFROM ReadList\n"
                          "\tGROUP BY Kind, Day\n"
                          ")\n"
                          "GROUP BY Kind, Year, Month")
        .arg(Dated(QStringLiteral("EndDate")), Dated(QStringLiteral("StartDate")));
}

QString PaceSQL() {
    // Whole calendar days, as the dates are shown: a value may carry a time of day when another program wrote
    // it. A start after the end is a slip of the pen, no pace.
    return QStringLiteral("SELECT\n"
                          "\tCAST(EndDate + 0.5 AS INTEGER) - CAST(StartDate + 0.5 AS INTEGER) AS Days,\n"
                          "\tCOUNT(*) AS Entries\n"
                          "FROM ReadList\n"
                          "WHERE %1 AND %2\n"
                          "GROUP BY Days\n"
                          "HAVING Days >= 0")
        .arg(Dated(QStringLiteral("StartDate")), Dated(QStringLiteral("EndDate")));
}

QString TopAuthorsSQL() {
    // Counted by author first; only the authors counted are looked up for their names.
    return QStringLiteral("SELECT\n"
                          "\t%1 AS Name,\n"
                          "\tc.Entries\n"
                          "FROM (\n"
                          "\tSELECT b.AuthorID, COUNT(*) AS Entries\n"
                          "\tFROM ReadList r JOIN Books b ON b.ROWID = r.BookID\n"
                          "\tWHERE %2 AND b.AuthorID IS NOT NULL\n"
                          "\tGROUP BY b.AuthorID\n"
                          ") c JOIN Authors a ON a.ROWID = c.AuthorID\n"
                          "ORDER BY c.Entries DESC, Name\n"
                          "LIMIT %3")
        .arg(AuthorName(QStringLiteral("a")), Dated(QStringLiteral("r.EndDate")), QString::number(TopAuthorCount));
}

QString ReadingSQL() {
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
