// A hostile CSV file met by the spreadsheet import, beside its floor in the same run: 100,000 ordinary rows and
// eight rows whose title is 24 MiB (about 200 MB in all), read and staged in Lists_move through the mask; the
// eight rows are refused. Floor: the file read once in the reader's pieces and decoded from UTF-8, plus SQLite
// inserting the 100,000 kept rows, ready-made, through a prepared statement. The peak resident memory of the
// import is taken before the floor runs.
#include "BenchTools.h"

#include "formats/spreadsheet/ImportMask.h"
#include "formats/spreadsheet/SheetStaging.h"
#include "formats/spreadsheet/Workbook.h"
#include "storage/Connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int Rows = 100000;
constexpr int HugeRows = 8;
constexpr qint64 HugeBytes = qint64(24) << 20;
const char* const StagingSQL = "CREATE TEMP TABLE Lists_move (Title CHAR NOT NULL, LName CHAR, FName CHAR, PName "
                               "CHAR, Rating CHAR, Comment CHAR, LROWID NUMBER, UNIQUE(Title, LName, FName, PName))";

std::array<QByteArray, 3> Row(int row) {
    return {QStringLiteral("Книга номер %1: повесть о дальних странствиях").arg(row + 1).toUtf8(),
            QByteArrayLiteral("Толстой"), QByteArray::number(row % 5 + 1)};
}

// The huge rows are spread through the file, so that the reader meets them between ordinary ones.
bool WriteCsv(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("Title,LName,Rating\n");
    const QByteArray huge(HugeBytes, 'x');
    for (int row = 0; row < Rows; ++row) {
        if (row % (Rows / HugeRows) == 0)
            file.write(huge + ",Гигант,1\n");
        const auto texts = Row(row);
        file.write(texts[0] + ',' + texts[1] + ',' + texts[2] + '\n');
    }
    return file.error() == QFileDevice::NoError;
}

void OpenStaging(TConnection& db, const QString& path) {
    db.SetDatabaseName(path);
    db.Open();
    db.ExecuteDirect(QString::fromLatin1(StagingSQL));
    db.Commit();
}

double Import(const QString& file, const QString& database, int runs, TSheetStaging::TResult& result) {
    TConnection db;
    OpenStaging(db, database);
    const TImportMask mask(QStringLiteral("%TITLE% %LNAME% %RATING%"));
    return BenchTools::MedianMs(runs, [&] {
        const TWorkbook book(file);
        result = TSheetStaging(db).Stage(book, mask, 2);
        db.Commit();
    });
}

// What any reader must do to the file: read it and decode it.
qint64 ReadAndDecode(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QStringDecoder decoder(QStringConverter::Utf8);
    qint64 chars = 0;
    while (!file.atEnd())
        chars += QString(decoder(file.read(qint64(1) << 20))).size();
    return chars;
}

double Floor(const QString& file, const QString& database, int runs) {
    TConnection db;
    OpenStaging(db, database);
    std::vector<std::array<QByteArray, 3>> ready;
    ready.reserve(Rows);
    for (int row = 0; row < Rows; ++row)
        ready.push_back(Row(row));
    qint64 chars = 0;
    const double ms = BenchTools::MedianMs(runs, [&] {
        chars += ReadAndDecode(file);
        db.ExecuteDirect(QStringLiteral("DELETE FROM Lists_move"));
        sqlite3_stmt* statement =
            db.Prepare(QByteArrayLiteral("INSERT OR IGNORE INTO Lists_move(Title, LName, Rating) VALUES (?,?,?)"));
        for (const auto& row : ready) {
            for (int field = 0; field < 3; ++field)
                sqlite3_bind_text(statement, field + 1, row[size_t(field)].constData(), int(row[size_t(field)].size()),
                                  SQLITE_STATIC);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        db.Commit();
    });
    if (chars == 0)
        std::printf("the CSV file could not be read\n");
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("hostile.csv"));
    if (!WriteCsv(csv)) {
        std::printf("cannot write %s\n", qPrintable(csv));
        return 1;
    }
    std::printf("median wall milliseconds of %d runs; load average %s\n", runs, qPrintable(BenchTools::LoadAverage()));
    const double before = BenchTools::PeakResidentMiB();
    TSheetStaging::TResult result;
    const double import = Import(csv, dir.filePath(QStringLiteral("import.sqlite")), runs, result);
    const double peak = BenchTools::PeakResidentMiB();
    const double floor = Floor(csv, dir.filePath(QStringLiteral("floor.sqlite")), runs);
    std::printf("CSV of %lld MB, %d rows with a %lld MiB title: read+staged %.1f ms (staged %d, refused %d); floor "
                "(file read and decoded once + SQLite inserting the kept rows) %.1f ms\n",
                QFile(csv).size() / 1000000, HugeRows, HugeBytes >> 20, import, result.RowsStaged, result.RowsRefused,
                floor);
    std::printf("peak resident memory: %.1f MiB before the import, %.1f MiB after it (before the floor ran)\n", before,
                peak);
    return 0;
}
