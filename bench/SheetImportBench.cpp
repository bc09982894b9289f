// The spreadsheet import below its window: reading the first sheet of a 100,000-row workbook and staging it in
// Lists_move, beside the floor of the same run: the library alone reading the same file (orcus with its
// spreadsheet model for xlsx and ods, FreeXL for xls) plus SQLite inserting the same rows, ready-made, through
// a prepared statement. Each measurement runs in a process of its own, so its resident peak is its own.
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
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <freexl.h>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <sqlite3.h>
#include <vector>

using TKind = TRowSource::TColumnKind;

namespace {

constexpr int Rows = 100000;
// An xls sheet holds 65,536 rows: the title row and 65,535 books. The import reads the first sheet only.
constexpr int XlsRows = 65535;

void MakeFiles(const QDir& dir) {
    TMemoryRowSource source({{QStringLiteral("Title"), QStringLiteral("Книга"), 53, TKind::Text},
                             {QStringLiteral("LName"), QStringLiteral("Фамилия"), 75, TKind::Text},
                             {QStringLiteral("FName"), QStringLiteral("Имя"), 42, TKind::Text},
                             {QStringLiteral("PName"), QStringLiteral("Отчество"), 73, TKind::Text},
                             {QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 65, TKind::Number},
                             {QStringLiteral("Comment"), QStringLiteral("Комментарий"), 109, TKind::Text}});
    source.Reserve(Rows);
    for (int row = 0; row < Rows; ++row) {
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
    TXlsxWriter(source, dir.filePath(QStringLiteral("import-100k.xlsx"))).Write();
    TOdsWriter(source, dir.filePath(QStringLiteral("import-100k.ods"))).Write();
    TXlsWriter(source, dir.filePath(QStringLiteral("import-100k.xls"))).Write();
}

void OrcusModelRead(const QString& path, bool xlsx) {
    orcus::spreadsheet::document document{{1048576, 16384}};
    orcus::spreadsheet::import_factory factory{document};
    if (xlsx) {
        orcus::orcus_xlsx loader(&factory);
        loader.read_file(QFile::encodeName(path).toStdString());
    } else {
        orcus::orcus_ods loader(&factory);
        loader.read_file(QFile::encodeName(path).toStdString());
    }
}

void FreeXLRead(const QString& path) {
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
        return;
    freexl_select_active_worksheet(handle, 0);
    unsigned int rows = 0;
    unsigned short columns = 0;
    freexl_worksheet_dimensions(handle, &rows, &columns);
    for (unsigned int row = 0; row < rows; ++row)
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            freexl_get_cell_value(handle, row, column, &value);
        }
    freexl_close(handle);
}

// One measurement in this process: prints "wall-ms cpu-ms peak-MiB rows".
int RunPhase(const QString& phase, const QString& file, int runs) {
    QTemporaryDir dir;
    TConnection db;
    BenchTools::CreateListsMove(db, dir.filePath(QStringLiteral("staging.sqlite")));
    const bool xls = file.endsWith(QLatin1String(".xls"));
    const int rows = xls ? XlsRows : Rows;
    BenchTools::TTimes ms{0, 0};
    int staged = 0;
    if (phase == QLatin1String("import")) {
        const TImportMask mask(QStringLiteral("%TITLE% %LNAME% %FNAME% %PNAME% %RATING% %COMMENT%"));
        ms = BenchTools::MedianTimes(runs, [&] {
            const TWorkbook book(file);
            staged = TSheetStaging(db).Stage(book, mask, 2).RowsStaged;
            db.Commit();
        });
    } else if (phase == QLatin1String("read")) {
        ms = BenchTools::MedianTimes(runs, [&] {
            if (xls)
                FreeXLRead(file);
            else
                OrcusModelRead(file, file.endsWith(QLatin1String(".xlsx")));
        });
    } else {
        const std::vector<std::array<QByteArray, 6>> ready = BenchTools::ReadyImportRows(rows);
        ms = BenchTools::MedianTimes(runs, [&] { BenchTools::InsertReadyRows(db, ready); });
        staged = rows;
    }
    std::printf("%.1f %.1f %.1f %d\n", ms.Wall, ms.Processor, BenchTools::PeakResidentMiB(), staged);
    return 0;
}

struct TFigure {
    double Ms = -1;
    double CpuMs = -1;
    double PeakMiB = -1;
    int Rows = 0;
};

TFigure Child(const QString& phase, const QString& file, int runs) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--phase"), phase, file, QString::number(runs)});
    child.waitForFinished(-1);
    const QStringList parts = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
    TFigure figure;
    if (parts.size() == 4) {
        figure.Ms = parts[0].toDouble();
        figure.CpuMs = parts[1].toDouble();
        figure.PeakMiB = parts[2].toDouble();
        figure.Rows = parts[3].trimmed().toInt();
    } else {
        std::fprintf(stderr, "%s %s failed: %s\n", qPrintable(phase), qPrintable(file),
                     child.readAllStandardError().constData());
    }
    return figure;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args[1] == QLatin1String("--phase"))
        return RunPhase(args[2], args[3], args[4].toInt());
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [runs]\n", argv[0]);
        return 2;
    }
    const QDir dir(args[1]);
    const int runs = args.size() > 2 ? qMax(1, args[2].toInt()) : 5;
    if (!dir.exists(QStringLiteral("import-100k.xls"))) {
        std::printf("writing the workbooks into %s\n", qPrintable(dir.absolutePath()));
        dir.mkpath(QStringLiteral("."));
        MakeFiles(dir);
    }
    std::printf("wall (processor) milliseconds, medians of %d runs; peak resident memory of each process\n", runs);
    std::printf("%-5s %6s %13s %13s %13s %13s %13s %9s %8s\n", "file", "rows", "lib read", "sqlite insert", "floor",
                "import", "import/floor", "floor MiB", "imp MiB");
    for (const char* ext : {"xlsx", "xls", "ods"}) {
        const QString file = dir.absoluteFilePath(QStringLiteral("import-100k.") + QLatin1String(ext));
        const TFigure read = Child(QStringLiteral("read"), file, runs);
        const TFigure insert = Child(QStringLiteral("insert"), file, runs);
        const TFigure import = Child(QStringLiteral("import"), file, runs);
        const double floor = read.Ms + insert.Ms;
        const double floorCpu = read.CpuMs + insert.CpuMs;
        std::printf("%-5s %6d %6.0f (%4.0f) %6.0f (%4.0f) %6.0f (%4.0f) %6.0f (%4.0f) %5.2f (%4.2f) %9.0f %8.0f\n", ext,
                    import.Rows, read.Ms, read.CpuMs, insert.Ms, insert.CpuMs, floor, floorCpu, import.Ms, import.CpuMs,
                    import.Ms / floor, import.CpuMs / floorCpu, qMax(read.PeakMiB, insert.PeakMiB), import.PeakMiB);
    }
    return 0;
}
