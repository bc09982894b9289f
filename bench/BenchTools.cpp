/*
 * Shared helpers for the benchmarks: reading the command line, timing a callable several times and
 * taking the median of wall or processor time, reading memory use and load from /proc, the
 * SQLite-only floors (stepping a query, an online backup, the sqlite3 shell) and the book rows the
 * import benchmarks stage. MedianMs and MedianTimes run the body runs times and pass the collected
 * times to MedianOf. ImportBookRow depends only on the row index, so every bench and every run
 * gets the same rows. InsertReadyRows needs CreateListsMove first on the same connection, because
 * Lists_move is a TEMP table that only that connection sees.
 */
#include "BenchTools.h"

#include "storage/Connection.h"
#include "storage/DataSet.h"

#include <cstdio>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <ctime>
#include <malloc.h>
#include <sqlite3.h>
#include <vector>

namespace BenchTools {

bool ReadArguments(const QStringList& args, QString& file, int& runs) {
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s LIBRARY.sqlite [runs]\n", qPrintable(args.value(0)));
        return false;
    }
    // Opening a missing file would create an empty database and measure nothing.
    const QFileInfo info(args[1]);
    if (!info.isFile()) {
        std::fprintf(stderr, "%s: no such database file\n", qPrintable(args[1]));
        return false;
    }
    file = info.absoluteFilePath();
    // A third argument that is not a number gives 0 runs; MedianMs then times nothing and returns
    // 0.
    runs = args.size() > 2 ? args[2].toInt() : 5;
    return true;
}

double MedianMs(int runs, const std::function<void()>& body) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Each entry is the wall time of one call alone, so set-up done outside body is never counted.
    return MedianOf(times);
}

double ProcessorMs() {
    timespec now{};
    // This clock counts every thread of the process, so work on a helper thread adds to it; for
    // example 2 s and 500000000 ns give 2500 ms.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

TTimes MedianTimes(int runs, const std::function<void()>& body) {
    std::vector<double> walls, processors;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        // Processor time is read before the wall timer starts and after it stops, so the processor
        // figure includes the wall figure's whole span.
        const double processorStart = ProcessorMs();
        timer.start();
        body();
        walls.push_back(double(timer.nsecsElapsed()) / 1e6);
        processors.push_back(ProcessorMs() - processorStart);
    }
    // The two medians are taken separately, so the wall and processor values can come from
    // different runs.
    return {MedianOf(walls), MedianOf(processors)};
}

static double StatusMiB(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   123456 kB" yields its first number after the key, divided by 1024:
    // 120.6 MiB; -1 when the file cannot be read or has no such key.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

double ResidentMiB() {
    return StatusMiB("VmRSS:");
}

double PeakResidentMiB() {
    return StatusMiB("VmHWM:");
}

namespace {
// Sums the cells so that the compiler cannot drop the reads.
qint64 ReadValues(sqlite3_stmt* stmt) {
    qint64 sum = 0;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
        sqlite3_value* cell = sqlite3_column_value(stmt, c);
        switch (sqlite3_value_type(cell)) {
        case SQLITE_INTEGER:
            sum += sqlite3_value_int64(cell);
            break;
        case SQLITE_FLOAT:
            sum += qint64(sqlite3_value_double(cell));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            // The text or blob value is fetched before its size is read, so SQLite has to produce
            // the bytes and the size counts them.
            sqlite3_value_blob(cell);
            sum += sqlite3_value_bytes(cell);
            break;
        default:
            break;
        }
    }
    return sum;
}

double TimeStepping(int runs, const QString& file, const QString& sql, bool givingBackCache, bool readingValues) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // The handle is closed even though opening failed, because sqlite3_open_v2 can return a
        // handle that still has to be freed.
        sqlite3_close(db);
        return -1;
    }
    // A negative cache_size is in KiB: -65536 allows a 64 MiB page cache.
    sqlite3_exec(db, "PRAGMA cache_size = -65536; PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    const QByteArray text = sql.toUtf8();
    qint64 sum = 0;
    const double ms = MedianMs(runs, [&] {
        sqlite3_stmt* stmt = nullptr;
        // Preparing happens inside the timed body, so every run pays for parsing the SQL.
        sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (readingValues)
                sum += ReadValues(stmt);
        }
        sqlite3_finalize(stmt);
        if (givingBackCache) {
            // The cache is released and the heap trimmed inside the timed body, so that cost is
            // part of every run's time.
            sqlite3_db_release_memory(db);
            malloc_trim(0);
        }
    });
    sqlite3_close(db);
    // Checking sum keeps the value-reading loop from being optimised away; a space is printed only
    // when the sum happens to be 1.
    if (sum == 1)
        std::fprintf(stderr, " ");
    return ms;
}
} // namespace

double SQLiteSteppingMs(int runs, const QString& file, const QString& sql, bool givingBackCache) {
    return TimeStepping(runs, file, sql, givingBackCache, false);
}

double SQLiteReadingValuesMs(int runs, const QString& file, const QString& sql) {
    return TimeStepping(runs, file, sql, false, true);
}

double ShellMedianMs(int runs, const QString& file, const QString& sql) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        return -1;
    // One argument may not pass 128 KiB; a longer text goes in through standard input.
    const bool viaInput = sql.size() > 32 * 1024;
    return MedianMs(runs, [&] {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        // The same page cache and temporary store as the program's connection, so like is compared with like.
        QStringList args{QStringLiteral("-cmd"), QStringLiteral("PRAGMA cache_size = -65536"), QStringLiteral("-cmd"),
                         QStringLiteral("PRAGMA temp_store = MEMORY"), file};
        if (!viaInput)
            args << sql;
        process.start(shell, args);
        if (viaInput) {
            // The appended ";\n" ends the statement even when sql has no terminator of its own.
            process.write(sql.toUtf8() + ";\n");
            process.closeWriteChannel();
        }
        // The wait has no timeout; the time includes starting the process and opening the file.
        process.waitForFinished(-1);
    });
}

double MedianOf(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // values is a copy, so the caller's order is kept; for an even count the upper middle is
    // taken: {1, 2, 3, 4} gives 3.
    return values[values.size() / 2];
}

bool CopyLibrary(const QString& library, const QString& target) {
    // The old target is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(target);
    if (QFile::copy(library, target))
        return true;
    std::fprintf(stderr, "cannot copy %s to %s\n", qPrintable(library), qPrintable(target));
    return false;
}

double SQLiteBackupMs(int runs, sqlite3* source, const QString& target) {
    return MedianMs(runs, [&] {
        QFile::remove(target);
        sqlite3* copy = nullptr;
        sqlite3_open(target.toUtf8().constData(), &copy);
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
        if (backup) {
            // A step of -1 copies every page at once; the copy is neither synced nor checked.
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        } else {
            // A failed init reports its error on the destination handle, so the message is read
            // from copy.
            std::fprintf(stderr, "backup: %s\n", sqlite3_errmsg(copy));
        }
        sqlite3_close(copy);
    });
}

QString LoadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> fields = file.readAll().split(' ');
    // Only the first three space-separated fields are kept; a shorter line gives "unknown".
    return fields.size() < 3 ? QStringLiteral("unknown")
                             : QString::fromLatin1(fields[0] + ' ' + fields[1] + ' ' + fields[2]);
}

namespace {

const char* const Surnames[] = {"Толстой",     "Булгаков", "Оруэлл", "Стругацкий", "Замятин", "Herbert",  "Чехов",
                                "Достоевский", "Пушкин",   "Гоголь", "Лем",        "Азимов",  "Брэдбери", "Пелевин"};
const char* const Names[] = {"Лев", "Михаил", "Джордж", "Аркадий", "Евгений", "Frank", "Антон", "Фёдор"};
const char* const Patronymics[] = {"Николаевич", "Афанасьевич", "Натанович", "Иванович", "Павлович"};

} // namespace

// Each array index is taken modulo that array's length. Row 0 has no author, rating "4,5" and a
// comment; row 3 gets Surnames[3], Names[3] and Patronymics[3], rating "4" (3 % 5 + 1) and a
// comment with "серия" 3.
TImportRow ImportBookRow(int row) {
    TImportRow texts;
    texts[0] = QStringLiteral("Книга номер %1: повесть о дальних странствиях").arg(row + 1);
    if (row % 10 != 0) {
        texts[1] = QString::fromUtf8(Surnames[row % 14]);
        texts[2] = QString::fromUtf8(Names[row % 8]);
        if (row % 4 != 0)
            texts[3] = QString::fromUtf8(Patronymics[row % 5]);
    }
    texts[4] = row % 7 == 0 ? QStringLiteral("4,5") : QString::number(row % 5 + 1);
    if (row % 3 == 0)
        texts[5] = QStringLiteral("прочитать летом, взять у друзей; \"серия\" %1").arg(row % 97);
    return texts;
}

std::vector<std::array<QByteArray, 6>> ReadyImportRows(int rows) {
    // The UTF-8 conversion happens here, once, so the insert floor does not include it.
    std::vector<std::array<QByteArray, 6>> ready(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const TImportRow texts = ImportBookRow(row);
        for (size_t field = 0; field < texts.size(); ++field)
            ready[size_t(row)][field] = texts[field].toUtf8();
    }
    return ready;
}

void CreateListsMove(TConnection& db, const QString& path) {
    db.SetDatabaseName(path);
    db.Open();
    // The UNIQUE key on title and the three name parts lets INSERT OR IGNORE drop repeated books.
    db.ExecuteDirect(QStringLiteral("CREATE TEMP TABLE Lists_move (Title CHAR NOT NULL, LName CHAR, FName CHAR, "
                                    "PName CHAR, Rating CHAR, Comment CHAR, LROWID NUMBER, UNIQUE(Title, LName, "
                                    "FName, PName))"));
    db.Commit();
}

void InsertReadyRows(TConnection& db, const std::vector<std::array<QByteArray, 6>>& rows) {
    // Emptying the table first gives every run the same starting state.
    db.ExecuteDirect(QStringLiteral("DELETE FROM Lists_move"));
    sqlite3_stmt* statement = db.Prepare(QByteArrayLiteral(
        "INSERT OR IGNORE INTO Lists_move(Title, LName, FName, PName, Rating, Comment) VALUES (?, ?, ?, ?, ?, ?)"));
    for (const auto& row : rows) {
        for (int field = 0; field < 6; ++field) {
            const QByteArray& text = row[size_t(field)];
            // An empty title is still bound as text, since Title is NOT NULL; the other empty
            // fields go in as NULL.
            if (field > 0 && text.isEmpty())
                sqlite3_bind_null(statement, field + 1);
            else
                sqlite3_bind_text(statement, field + 1, text.constData(), int(text.size()), SQLITE_STATIC);
        }
        // A failed row goes to RaiseError; reset then lets the same statement take the next row.
        if (sqlite3_step(statement) != SQLITE_DONE)
            db.RaiseError();
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    db.Commit();
}

int Scalar(TConnection& db, const QString& sql) {
    TDataSet query(db);
    query.SetSQL(sql);
    query.Open();
    // Only cell (0, 0) is read, converted with toInt.
    return query.Value(0, 0).toInt();
}

} // namespace BenchTools
