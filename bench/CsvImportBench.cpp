// The CSV side of the import, below its window, each beside its floor in the same run:
// 1. a 100,000-row CSV file read and staged in Lists_move through the spreadsheet tab's mask, beside reading the
//    file once plus SQLite inserting the same rows, ready-made, through a prepared statement;
// 2. a 10,000-row Goodreads export (half of its books already in the library) imported end to end into a copy of
//    a generated library: read, mapped, staged, counted for the preview, merged and committed; beside reading the
//    file once plus SQLite inserting 10,000 ready-made books and 10,000 journal rows into a copy of the same library.
#include "BenchTools.h"
#include "MemoryRowSource.h"

#include "formats/export/CsvWriter.h"
#include "formats/export/GoodreadsWriter.h"
#include "formats/spreadsheet/ImportMask.h"
#include "formats/spreadsheet/SheetStaging.h"
#include "formats/spreadsheet/Workbook.h"
#include "formats/tracker/TrackerMapping.h"
#include "storage/Connection.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/Statement.h"
#include "storage/TrackerStaging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// Row counts for the two generated inputs; GoodreadsFloor also inserts GoodreadsRows books.
constexpr int CsvRows = 100000;
constexpr int GoodreadsRows = 10000;

void WriteCsv(const QString& path) {
    // Each pair gives a column name and its header text; the six columns follow the order of
    // ImportBookRow's fields.
    TMemoryRowSource source({{QStringLiteral("Title"), QStringLiteral("Книга")},
                             {QStringLiteral("LName"), QStringLiteral("Фамилия")},
                             {QStringLiteral("FName"), QStringLiteral("Имя")},
                             {QStringLiteral("PName"), QStringLiteral("Отчество")},
                             {QStringLiteral("Rating"), QStringLiteral("Рейтинг")},
                             {QStringLiteral("Comment"), QStringLiteral("Комментарий")}});
    source.Reserve(CsvRows);
    for (int row = 0; row < CsvRows; ++row) {
        const BenchTools::TImportRow texts = BenchTools::ImportBookRow(row);
        QList<QVariant> values;
        for (const QString& text : texts)
            values.append(text.isEmpty() ? QVariant() : QVariant(text));
        source.AddRow(values);
    }
    TCsvWriter(source, path).Write();
}

// Half the lines name books of the library, half new ones; most read on a day, some being read, some planned.
void WriteGoodreads(const QString& library, const QString& path) {
    QList<GoodreadsRowRec> lines;
    TConnection db;
    db.SetDatabaseName(library);
    db.Open();
    // Books without an author still appear through the LEFT JOIN, with null name parts; at most
    // 5000 of the library's books are taken.
    TStatement present(db.Handle(), "SELECT b.Title, a.LName, a.FName, a.PName FROM Books b LEFT JOIN Authors a ON "
                                    "a.ROWID = b.AuthorID ORDER BY b.ROWID LIMIT 5000");
    while (present.Step())
        lines << GoodreadsRowRec{present.Text(0), present.Text(1), present.Text(2), present.Text(3), QString(),
                                 QString(),       QDate(),         QDate(),         QString(),       QString()};
    // Generated rows fill whatever is left, so a library with fewer than 5000 books gets more new
    // rows and the total is always GoodreadsRows.
    for (int row = 0; lines.size() < GoodreadsRows; ++row) {
        const BenchTools::TImportRow texts = BenchTools::ImportBookRow(row);
        // Goodreads rates in whole stars.
        lines << GoodreadsRowRec{texts[0] + QStringLiteral(" (Goodreads)"),
                                 texts[1],
                                 texts[2],
                                 QString(),
                                 QString::number(row % 5 + 1),
                                 texts[5],
                                 QDate(),
                                 QDate(),
                                 QString(),
                                 QString()};
    }
    for (int i = 0; i < lines.size(); ++i) {
        GoodreadsRowRec& line = lines[i];
        line.DateAdded = QDate(2015, 1, 1).addDays(i % 3000);
        // Of every ten lines, number 7 is to-read, number 8 currently-reading, and the other eight
        // are read, with a read day 20 days after the added day.
        if (i % 10 == 7) {
            line.Shelf = QStringLiteral("to-read");
        } else if (i % 10 == 8) {
            line.Shelf = QStringLiteral("currently-reading");
        } else {
            line.Shelf = QStringLiteral("read");
            line.DateRead = line.DateAdded.addDays(20);
        }
    }
    TGoodreadsWriter(lines, path).Write();
}

QByteArray ReadOnce(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // An unreadable file gives an empty array; CsvFloor detects this through its byte total.
    return file.readAll();
}

BenchTools::TTimes CsvImport(const QString& file, int runs, int& staged) {
    QTemporaryDir dir;
    TConnection db;
    BenchTools::CreateListsMove(db, dir.filePath(QStringLiteral("staging.sqlite")));
    const TImportMask mask(QStringLiteral("%TITLE% %LNAME% %FNAME% %PNAME% %RATING% %COMMENT%"));
    // The workbook is built inside the timed body, so parsing the file counts; staged holds the
    // count from the last run.
    return BenchTools::MedianTimes(runs, [&] {
        const TWorkbook book(file);
        // Commit is inside the timer, so writing the staged rows to the database counts too.
        staged = TSheetStaging(db).Stage(book, mask, 2).RowsStaged;
        db.Commit();
    });
}

// The staging part alone, from cells read once before the clock starts.
BenchTools::TTimes CsvStageOnly(const QString& file, int runs) {
    QTemporaryDir dir;
    TConnection db;
    BenchTools::CreateListsMove(db, dir.filePath(QStringLiteral("staging.sqlite")));
    const TImportMask mask(QStringLiteral("%TITLE% %LNAME% %FNAME% %PNAME% %RATING% %COMMENT%"));
    // The file is parsed once, before timing; the runs reuse the same cells.
    const TWorkbook book(file);
    return BenchTools::MedianTimes(runs, [&] {
        TSheetStaging(db).Stage(book, mask, 2);
        db.Commit();
    });
}

BenchTools::TTimes CsvFloor(const QString& file, int runs) {
    QTemporaryDir dir;
    TConnection db;
    BenchTools::CreateListsMove(db, dir.filePath(QStringLiteral("floor.sqlite")));
    // The ready rows are built before the clock starts, so each run times one file read plus the
    // inserts.
    const std::vector<std::array<QByteArray, 6>> ready = BenchTools::ReadyImportRows(CsvRows);
    qsizetype bytes = 0;
    const BenchTools::TTimes ms = BenchTools::MedianTimes(runs, [&] {
        // bytes adds up over all runs, so 0 means no read succeeded.
        bytes += ReadOnce(file).size();
        BenchTools::InsertReadyRows(db, ready);
    });
    if (bytes == 0)
        std::printf("the CSV file could not be read\n");
    return ms;
}

QString FreshCopy(const QString& library, const QTemporaryDir& dir) {
    const QString copy = dir.filePath(QStringLiteral("DB.sqlite"));
    // The old copy is removed first because QFile::copy does not overwrite.
    QFile::remove(copy);
    QFile::copy(library, copy);
    // Whatever mode the source file has, the copy is made readable and writable by its owner.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

// Each run on a fresh copy, made before the clock starts.
double GoodreadsImport(const QString& library, const QString& file, int runs, TTrackerStaging::TCounts& added,
                       TTrackerStaging::TCounts& preview) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        const QString copy = FreshCopy(library, dir);
        TDM dm;
        // The database name is set on dm.DB before OpenDatabase and CreateWorkTables, and both run
        // outside the timer.
        dm.DB.SetDatabaseName(copy);
        DBOperations::OpenDatabase();
        DBOperations::CreateWorkTables();
        // A median of one run is just that run's time; preview and added keep the values of the
        // last run.
        times.push_back(BenchTools::MedianMs(1, [&] {
            const TrackerMapping::TResult mapped = TrackerMapping::Map(TWorkbook(file));
            TTrackerStaging staging(dm.DB);
            staging.Stage(mapped.Books);
            // The counts are taken before Merge, as the preview would show them.
            preview = staging.Counts();
            added = staging.Merge();
            dm.DB.Commit();
        }));
    }
    return BenchTools::MedianOf(times);
}

double GoodreadsFloor(const QString& library, const QString& file, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        const QString copy = FreshCopy(library, dir);
        TConnection db;
        db.SetDatabaseName(copy);
        db.Open();
        times.push_back(BenchTools::MedianMs(1, [&] {
            ReadOnce(file);
            db.StartTransaction();
            // Both statements are prepared inside the timer, so preparing them is part of the
            // floor.
            TStatement book(db.Handle(), "INSERT INTO Books (Title, Rating) VALUES (?, '4')");
            TStatement reading(db.Handle(), "INSERT INTO ReadList (BookID, EndDate) VALUES (?, 2460000.5)");
            for (int row = 0; row < GoodreadsRows; ++row) {
                book.BindText(1, QStringLiteral("Готовая книга %1").arg(row));
                book.Run();
                // Each journal row refers to the book inserted just before it, so the book insert
                // has to come first.
                reading.BindInt(1, sqlite3_last_insert_rowid(db.Handle()));
                reading.Run();
            }
            db.Commit();
        }));
    }
    return BenchTools::MedianOf(times);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString library;
    int runs = 5;
    if (!BenchTools::ReadArguments(app.arguments(), library, runs))
        return 2;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("import-100k.csv"));
    const QString goodreads = dir.filePath(QStringLiteral("goodreads_library_export.csv"));
    // Both input files are written before any timing; WriteGoodreads reads the library file
    // itself, while the timed Goodreads runs work on fresh copies.
    WriteCsv(csv);
    WriteGoodreads(library, goodreads);
    std::printf("median wall milliseconds of %d runs; load averages %s\n", runs, qPrintable(BenchTools::LoadAverage()));

    int staged = 0;
    const BenchTools::TTimes floor = CsvFloor(csv, runs);
    const BenchTools::TTimes import = CsvImport(csv, runs, staged);
    const BenchTools::TTimes stageOnly = CsvStageOnly(csv, runs);
    int lastRow = 0;
    // Storing LastRow keeps the parse from being optimised away and shows how many rows the reader
    // found.
    const BenchTools::TTimes readOnly = BenchTools::MedianTimes(runs, [&] { lastRow = TWorkbook(csv).LastRow(); });
    std::printf("CSV %d rows (%lld KB), wall (processor) ms: read+staged %.1f (%.1f), rows staged %d; floor (file read "
                "once + SQLite inserting the same rows ready-made) %.1f (%.1f); ratio %.2f (%.2f)\n",
                CsvRows, QFile(csv).size() / 1024, import.Wall, import.Processor, staged, floor.Wall, floor.Processor,
                import.Wall / floor.Wall, import.Processor / floor.Processor);
    std::printf("  of which the CSV reader alone (file to cells, last row %d): %.1f (%.1f); staging alone (cells to "
                "Lists_move): %.1f (%.1f)\n",
                lastRow, readOnly.Wall, readOnly.Processor, stageOnly.Wall, stageOnly.Processor);

    TTrackerStaging::TCounts added;
    TTrackerStaging::TCounts preview;
    const double grFloor = GoodreadsFloor(library, goodreads, runs);
    const double grImport = GoodreadsImport(library, goodreads, runs, added, preview);
    std::printf("Goodreads %d rows into %s: end to end %.1f ms (preview: books %d, journal %d, plans %d; added: "
                "books %d, journal %d, plans %d); floor (file read once + SQLite inserting %d books and %d journal "
                "rows ready-made) %.1f ms; ratio %.2f\n",
                GoodreadsRows, qPrintable(QFileInfo(library).fileName()), grImport, preview.Books, preview.Readings,
                preview.Plans, added.Books, added.Readings, added.Plans, GoodreadsRows, GoodreadsRows, grFloor,
                grImport / grFloor);
    // The peak is never reset, so it covers the whole process, input generation included.
    std::printf("peak resident memory %.1f MiB\n", BenchTools::PeakResidentMiB());
    return 0;
}
