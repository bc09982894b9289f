// Text folding on a large library: the connection's lower() and LIKE beside SQLite's own (which fold A to Z only)
// on a plain connection to the same file, each statement prepared and stepped to its end in every run; the
// sort of the list windows (ORDER BY lower(field)) both ways; and the Qt-side folding beside Qt's own.
#include "BenchTools.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/TextFold.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Steps sql to its end and gives the first column of the last row (a count or a sum) as text.
QString StepAll(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        std::exit(1);
    }
    QString last;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        last = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_finalize(stmt);
    return last;
}

double StepMs(int runs, sqlite3* db, const char* sql) {
    return BenchTools::MedianMs(runs, [&] { StepAll(db, sql); });
}

sqlite3* OpenPlain(const QString& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(file), sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY; PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    return db;
}

int Count(sqlite3* db, const char* sql) {
    return StepAll(db, sql).toInt();
}

double OnceMs(sqlite3* db, const char* sql) {
    return BenchTools::MedianMs(1, [&] { StepAll(db, sql); });
}

// lower() per call in ns: the same pass with and without it, divided by the rows. The four passes take turns and
// the fastest of each counts, so that the load of a shared machine falls on both sides alike.
void LowerPerCall(int runs, sqlite3* folding, sqlite3* plain, const char* what, const char* withLower,
                  const char* without, const char* rowCount) {
    const int rows = Count(plain, rowCount);
    double fastest[4] = {1e300, 1e300, 1e300, 1e300};
    for (int run = 0; run < runs; ++run) {
        fastest[0] = std::min(fastest[0], OnceMs(folding, withLower));
        fastest[1] = std::min(fastest[1], OnceMs(folding, without));
        fastest[2] = std::min(fastest[2], OnceMs(plain, withLower));
        fastest[3] = std::min(fastest[3], OnceMs(plain, without));
    }
    std::printf("  lower() on %d %s: %.0f ns a call (pass %.1f ms, without lower() %.1f ms); floor, SQLite's own "
                "lower(): %.0f ns a call (pass %.1f ms, without %.1f ms); fastest of %d\n",
                rows, what, (fastest[0] - fastest[1]) * 1e6 / rows, fastest[0], fastest[1],
                (fastest[2] - fastest[3]) * 1e6 / rows, fastest[2], fastest[3], runs);
}

void Compare(int runs, sqlite3* folding, sqlite3* plain, const char* what, const char* sql) {
    std::printf("  %s: %.1f ms (%s); floor, SQLite's own: %.1f ms (%s)\n", what, StepMs(runs, folding, sql),
                qPrintable(StepAll(folding, sql)), StepMs(runs, plain, sql), qPrintable(StepAll(plain, sql)));
}

void QtSide(int runs, sqlite3* plain) {
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(plain, "SELECT RTRIM(LName||' '||Coalesce(FName,'')||' '||Coalesce(PName,'')) FROM Authors", -1,
                       &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    qsizetype sink = 0;
    const double foldMs = BenchTools::MedianMs(runs, [&] {
        for (const QString& name : std::as_const(names))
            sink += TextFold::Fold(name).size();
    });
    const double qtMs = BenchTools::MedianMs(runs, [&] {
        for (const QString& name : std::as_const(names))
            sink += name.toCaseFolded().size();
    });
    std::printf("  Qt side, %lld author names: TextFold::Fold %.0f ns a name; floor, QString::toCaseFolded %.0f ns a "
                "name (%lld)\n",
                names.size(), foldMs * 1e6 / double(names.size()), qtMs * 1e6 / double(names.size()), sink);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString file;
    int runs = 0;
    if (!BenchTools::ReadArguments(app.arguments(), file, runs))
        return 2;
    TDM dm;
    dm.DB.SetDatabaseName(file);
    DBOperations::OpenDatabase();
    sqlite3* folding = dm.DB.Handle();
    sqlite3* plain = OpenPlain(file);
    std::printf("text folding on %s (median of %d runs; the folding connection first, then its floor)\n",
                qPrintable(file), runs);
    LowerPerCall(runs, folding, plain, "book titles", "SELECT sum(length(lower(Title))) FROM Books",
                 "SELECT sum(length(Title)) FROM Books", "SELECT count(*) FROM Books");
    LowerPerCall(runs, folding, plain, "surnames", "SELECT sum(length(lower(LName))) FROM Authors",
                 "SELECT sum(length(LName)) FROM Authors", "SELECT count(*) FROM Authors");
    Compare(runs, folding, plain, "LIKE '%зима%' over the titles (rows found)",
            "SELECT count(*) FROM Books WHERE Title LIKE '%зима%'");
    Compare(runs, folding, plain, "LIKE '%NIGHT%' over the titles (rows found)",
            "SELECT count(*) FROM Books WHERE Title LIKE '%NIGHT%'");
    Compare(runs, folding, plain, "LIKE 'з_м%' over the titles (rows found)",
            "SELECT count(*) FROM Books WHERE Title LIKE 'з_м%'");
    Compare(runs, folding, plain, "every title sorted ascending (last title)",
            "SELECT Title FROM Books ORDER BY lower(Title) ASC");
    Compare(runs, folding, plain, "every title sorted descending (last title)",
            "SELECT Title FROM Books ORDER BY lower(Title) DESC");
    QtSide(runs, plain);
    sqlite3_close(plain);
    return 0;
}
