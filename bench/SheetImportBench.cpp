// The spreadsheet import below its window: reading the first sheet of a workbook and staging it in Lists_move,
// at 10,000, 100,000, 1,000,000 and 1,048,575 rows (the sheet's size with its title row), beside the floor of the
// same run: for xlsx and ods, libzip unpacking the parts the import reads and a bare QXmlStreamReader pass over
// them (every token read, nothing kept); for xls, FreeXL reading every cell; plus SQLite inserting the same
// number of ready-made rows through a prepared statement. Each measurement runs in a process of its own, so its
// resident peak is its own. Workbooks saved by other programs are measured the same way with --file.
#include "BenchTools.h"
#include "MemoryRowSource.h"

#include "formats/export/OdsWriter.h"
#include "formats/export/XlsWriter.h"
#include "formats/export/XlsxWriter.h"
#include "formats/spreadsheet/ImportMask.h"
#include "formats/spreadsheet/SheetStaging.h"
#include "formats/spreadsheet/Workbook.h"
#include "storage/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <array>
#include <cstdio>
#include <freexl.h>
#include <vector>
#include <zip.h>

using TKind = TRowSource::TColumnKind;

namespace {

constexpr std::array<int, 4> Sizes{10000, 100000, 1000000, 1048575};
// An xls sheet holds 65,536 rows: the title row and 65,535 books. The import reads the first sheet only.
constexpr int XlsRows = 65535;

QString FileName(int rows, const char* ext) {
    return QStringLiteral("import-%1.%2").arg(rows).arg(QLatin1String(ext));
}

// The six book fields of the generated rows; a million rows are written one size at a time.
void MakeFiles(const QDir& dir, int rows, bool xlsOnly) {
    TMemoryRowSource source({{QStringLiteral("Title"), QStringLiteral("Книга"), 53, TKind::Text},
                             {QStringLiteral("LName"), QStringLiteral("Фамилия"), 75, TKind::Text},
                             {QStringLiteral("FName"), QStringLiteral("Имя"), 42, TKind::Text},
                             {QStringLiteral("PName"), QStringLiteral("Отчество"), 73, TKind::Text},
                             {QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 65, TKind::Number},
                             {QStringLiteral("Comment"), QStringLiteral("Комментарий"), 109, TKind::Text}});
    source.Reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const BenchTools::TImportRow texts = BenchTools::ImportBookRow(row);
        QList<QVariant> values;
        for (int column = 0; column < 6; ++column) {
            if (column == 4)
                values.append(QString(texts[4]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
            else
                values.append(texts[size_t(column)].isEmpty() ? QVariant() : QVariant(texts[size_t(column)]));
        }
        source.AddRow(values);
    }
    if (xlsOnly) {
        TXlsWriter(source, dir.filePath(FileName(rows, "xls"))).Write();
        return;
    }
    TXlsxWriter(source, dir.filePath(FileName(rows, "xlsx"))).Write();
    TOdsWriter(source, dir.filePath(FileName(rows, "ods"))).Write();
}

// libzip unpacking every part that ends in .xml and a bare XML pass over it: the least any streaming reader of
// the package does. Returns the tokens read, so that the pass cannot be skipped.
qint64 UnpackAndScan(const QString& path) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return -1;
    qint64 tokens = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const QByteArray name(zip_get_name(archive, zip_uint64_t(index), 0));
        if (!name.endsWith(".xml"))
            continue;
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        QXmlStreamReader xml;
        std::vector<char> buffer(1 << 16);
        for (zip_int64_t got; (got = zip_fread(file, buffer.data(), buffer.size())) > 0;) {
            xml.addData(QByteArray::fromRawData(buffer.data(), qsizetype(got)));
            while (xml.readNext() != QXmlStreamReader::Invalid)
                ++tokens;
        }
        zip_fclose(file);
    }
    zip_discard(archive);
    return tokens;
}

qint64 FreeXLRead(const QString& path) {
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
        return -1;
    freexl_select_active_worksheet(handle, 0);
    unsigned int rows = 0;
    unsigned short columns = 0;
    freexl_worksheet_dimensions(handle, &rows, &columns);
    qint64 values = 0;
    for (unsigned int row = 0; row < rows; ++row)
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            freexl_get_cell_value(handle, row, column, &value);
            values += value.type != FREEXL_CELL_NULL;
        }
    freexl_close(handle);
    return values;
}

// One measurement in this process: prints "wall-ms cpu-ms peak-MiB rows".
int RunPhase(const QString& phase, const QString& file, int runs, int rows) {
    QTemporaryDir dir;
    TConnection db;
    BenchTools::CreateListsMove(db, dir.filePath(QStringLiteral("staging.sqlite")));
    BenchTools::TTimes ms{0, 0};
    qint64 done = 0;
    if (phase == QLatin1String("import")) {
        const TImportMask mask(QStringLiteral("%TITLE% %LNAME% %FNAME% %PNAME% %RATING% %COMMENT%"));
        ms = BenchTools::MedianTimes(runs, [&] {
            TWorkbook book(file);
            done = TSheetStaging(db).StageAndRelease(book, mask, 2).RowsStaged;
            db.Commit();
        });
    } else if (phase == QLatin1String("workbook")) {
        ms = BenchTools::MedianTimes(runs, [&] { done = TWorkbook(file).LastRow(); });
    } else if (phase == QLatin1String("read")) {
        ms = BenchTools::MedianTimes(
            runs, [&] { done = file.endsWith(QLatin1String(".xls")) ? FreeXLRead(file) : UnpackAndScan(file); });
    } else {
        const std::vector<std::array<QByteArray, 6>> ready = BenchTools::ReadyImportRows(rows);
        ms = BenchTools::MedianTimes(runs, [&] { BenchTools::InsertReadyRows(db, ready); });
        done = rows;
    }
    std::printf("%.1f %.1f %.1f %lld\n", ms.Wall, ms.Processor, BenchTools::PeakResidentMiB(), done);
    return 0;
}

struct TFigure {
    double Ms = -1;
    double CpuMs = -1;
    double PeakMiB = -1;
    qint64 Done = 0;
};

TFigure Child(const QString& phase, const QString& file, int runs, int rows) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--phase"), phase, file, QString::number(runs), QString::number(rows)});
    child.waitForFinished(-1);
    const QStringList parts = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
    TFigure figure;
    if (parts.size() == 4) {
        figure.Ms = parts[0].toDouble();
        figure.CpuMs = parts[1].toDouble();
        figure.PeakMiB = parts[2].toDouble();
        figure.Done = parts[3].trimmed().toLongLong();
    } else {
        std::fprintf(stderr, "%s %s failed: %s\n", qPrintable(phase), qPrintable(file),
                     child.readAllStandardError().constData());
    }
    return figure;
}

void Measure(const QString& file, int rows, int runs) {
    const TFigure read = Child(QStringLiteral("read"), file, runs, rows);
    const TFigure insert = Child(QStringLiteral("insert"), file, runs, rows);
    const TFigure import = Child(QStringLiteral("import"), file, runs, rows);
    const double floor = read.Ms + insert.Ms;
    const double floorCpu = read.CpuMs + insert.CpuMs;
    std::printf("%-24s %8lld %7.0f (%6.0f) %7.0f (%6.0f) %7.0f (%6.0f) %7.0f (%6.0f) %5.2f (%4.2f) %9.0f %8.0f\n",
                qPrintable(QFileInfo(file).fileName()), import.Done, read.Ms, read.CpuMs, insert.Ms, insert.CpuMs,
                floor, floorCpu, import.Ms, import.CpuMs, import.Ms / floor, import.CpuMs / floorCpu,
                qMax(read.PeakMiB, insert.PeakMiB), import.PeakMiB);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 6 && args[1] == QLatin1String("--phase"))
        return RunPhase(args[2], args[3], args[4].toInt(), args[5].toInt());
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [runs] [--file WORKBOOK ROWS]... [--only-files]\n", argv[0]);
        return 2;
    }
    const QDir dir(args[1]);
    const int runs = args.size() > 2 && !args[2].startsWith(QLatin1String("--")) ? qMax(1, args[2].toInt()) : 3;
    std::vector<std::pair<QString, int>> files;
    for (qsizetype i = 2; i + 2 < args.size(); ++i)
        if (args[i] == QLatin1String("--file"))
            files.emplace_back(QFileInfo(args[i + 1]).absoluteFilePath(), args[i + 2].toInt());
    if (!args.contains(QStringLiteral("--only-files"))) {
        dir.mkpath(QStringLiteral("."));
        for (const int rows : Sizes)
            if (!dir.exists(FileName(rows, "ods"))) {
                std::printf("writing the workbooks of %d rows into %s\n", rows, qPrintable(dir.absolutePath()));
                std::fflush(stdout);
                MakeFiles(dir, rows, false);
            }
        if (!dir.exists(FileName(XlsRows, "xls")))
            MakeFiles(dir, XlsRows, true);
    }
    std::printf("wall (processor) milliseconds, medians of %d runs; peak resident memory of each process; floor: "
                "libzip unpacking every XML part with a bare QXmlStreamReader pass (FreeXL reading every cell for "
                "xls), plus SQLite inserting as many ready-made rows; load average %s\n",
                runs, qPrintable(BenchTools::LoadAverage()));
    std::printf("%-24s %8s %16s %16s %16s %16s %12s %9s %8s\n", "file", "staged", "unpack+xml", "sqlite insert",
                "floor", "import", "import/floor", "floor MiB", "imp MiB");
    if (!args.contains(QStringLiteral("--only-files"))) {
        Measure(dir.absoluteFilePath(FileName(XlsRows, "xls")), XlsRows, runs);
        for (const char* ext : {"xlsx", "ods"})
            for (const int rows : Sizes)
                Measure(dir.absoluteFilePath(FileName(rows, ext)), rows, runs);
    }
    for (const auto& [file, rows] : files)
        Measure(file, rows, runs);
    return 0;
}
