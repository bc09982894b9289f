// Writes the journal of a generated library to every export format and compares the xlsx writer with
// libxlsxwriter writing the same cells from ready-made values, the floor no xlsx writer can beat.
#include "BenchTools.h"
#include "MemoryRowSource.h"

#include "formats/export/HtmlWriter.h"
#include "formats/export/OdsWriter.h"
#include "formats/export/TextWriter.h"
#include "formats/export/XlsWriter.h"
#include "formats/export/XlsxWriter.h"
#include "formats/report/ReportTemplate.h"
#include "journal/JournalQuery.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/TomeDate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

using TKind = TRowSource::TColumnKind;

namespace {

// Opens the database named by file, runs the journal's base SQL and copies every record into
// memory, so the timed writers read a TMemoryRowSource rather than the database.
TMemoryRowSource JournalRows(const QString& file) {
    TDM dm;
    dm.DB.SetDatabaseName(file);
    DBOperations::OpenDatabase();
    TDataSet listQr(dm.DB, QStringLiteral("MainFm"));
    listQr.SetSQL(JournalBaseSQL());
    listQr.Open();
    // The journal grid's columns in their designed order and widths.
    TMemoryRowSource rows({{QStringLiteral("Title"), QStringLiteral("Книга"), 53, TKind::Text},
                           {QStringLiteral("Name"), QStringLiteral("Автор"), 53, TKind::Text},
                           {QStringLiteral("StartDate"), QStringLiteral("Начато"), 62, TKind::Date},
                           {QStringLiteral("EndDate"), QStringLiteral("Закончено"), 87, TKind::Date},
                           {QStringLiteral("Comment"), QStringLiteral("Комментарий"), 109, TKind::Text},
                           {QStringLiteral("Rating"), QStringLiteral("Рейтинг"), 65, TKind::Number}});
    // Values are appended by position, so this order must match the column list above.
    const QStringList fields = {QStringLiteral("Title"),   QStringLiteral("Name"),    QStringLiteral("StartDate"),
                                QStringLiteral("EndDate"), QStringLiteral("Comment"), QStringLiteral("Rating")};
    // Each field's index is looked up once here rather than once per row.
    QList<int> indexes;
    for (const QString& field : fields)
        indexes.append(listQr.FieldIndex(field));
    // Reserving the record count up front keeps the copy loop from reallocating as rows are added.
    rows.Reserve(listQr.RecordCount());
    for (int row = 0; row < listQr.RecordCount(); ++row) {
        QList<QVariant> values;
        for (int index : indexes)
            values.append(listQr.Value(row, index));
        rows.AddRow(values);
    }
    return rows;
}

// The cells as libxlsxwriter takes them, converted before the clock starts.
struct TPlainCells {
    std::vector<QByteArray> Texts;
    std::vector<double> Numbers;
    std::vector<char> Kinds; // 0 empty, 1 text, 2 number, 3 date
};

// Cells are laid out row-major, with the same index in all three vectors; for 6 columns, row 2
// column 3 lands at 2*6+3 = 15.
TPlainCells PlainCells(const TRowSource& rows) {
    TPlainCells cells;
    for (int row = 0; row < rows.RowCount(); ++row)
        for (int column = 0; column < rows.ColumnCount(); ++column) {
            char kind = 0;
            double number = 0;
            QByteArray text;
            // Kinds: null is 0. A numeric value in a Date column is 3, converted by
            // TTomeDate::JulianToDate. Any other numeric value is 2. Otherwise the display text is
            // kept as 1, or as 0 when it is empty.
            if (!rows.IsNull(row, column)) {
                const auto value = rows.NumericValue(row, column);
                if (value && rows.ColumnKind(column) == TKind::Date) {
                    kind = 3;
                    number = TTomeDate::JulianToDate(*value);
                } else if (value) {
                    kind = 2;
                    number = *value;
                } else {
                    text = rows.DisplayText(row, column).toUtf8();
                    kind = text.isEmpty() ? 0 : 1;
                }
            }
            // All three vectors are pushed for every cell, empty ones included, so WriteFloor can
            // walk them with one running index.
            cells.Kinds.push_back(kind);
            cells.Numbers.push_back(number);
            cells.Texts.push_back(text);
        }
    return cells;
}

// With constant_memory set, libxlsxwriter writes rows in order and stores strings inline. Without
// it, strings go to a shared string table; the two notes printed in main name these modes.
void WriteFloor(const TRowSource& rows, const TPlainCells& cells, const QString& path, bool constantMemory) {
    lxw_workbook_options options{};
    options.constant_memory = constantMemory;
    lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const int columns = rows.ColumnCount();
    for (int column = 0; column < columns; ++column) {
        worksheet_set_column_pixels(sheet, column, column, rows.ColumnWidth(column), nullptr);
        // Titles take row 0 in bold, so every data row is written one row lower, at row + 1.
        worksheet_write_string(sheet, 0, column, rows.ColumnTitle(column).toUtf8().constData(), bold);
    }
    // The index i advances per cell in the same row-major order PlainCells filled the vectors.
    size_t i = 0;
    for (int row = 0; row < rows.RowCount(); ++row)
        for (int column = 0; column < columns; ++column, ++i) {
            // Kind 0 writes nothing and leaves the cell blank; kinds 2 and 3 are both numbers, and
            // only 3 gets the date format.
            if (cells.Kinds[i] == 1)
                worksheet_write_string(sheet, row + 1, column, cells.Texts[i].constData(), nullptr);
            else if (cells.Kinds[i] >= 2)
                worksheet_write_number(sheet, row + 1, column, cells.Numbers[i], cells.Kinds[i] == 3 ? date : nullptr);
        }
    // The file is produced by workbook_close. A failure is only printed, and the run still counts
    // in the timing.
    if (workbook_close(book) != LXW_NO_ERROR)
        std::fprintf(stderr, "libxlsxwriter failed\n");
}

// Processor time of the last call of a timed body; the machine is shared, so wall time alone misleads.
double GLastCpuMs = 0;

// The wall figure is whatever BenchTools::MedianMs gives over runs calls. The clock() ticks are
// turned into milliseconds; for example, 250000 ticks at 1000000 per second give 250 ms.
// GLastCpuMs keeps only the final run's figure, not a median.
double Timed(int runs, const std::function<void()>& body) {
    return BenchTools::MedianMs(runs, [&] {
        const std::clock_t start = std::clock();
        body();
        GLastCpuMs = double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
    });
}

// The file size is shown in MiB, so 3145728 bytes prints as 3.0.
void Line(const char* name, double ms, double cpuMs, const QString& path, const char* note = "") {
    std::printf("  %-34s %8.1f ms wall %8.1f ms cpu  %6.1f MiB  %s\n", name, ms, cpuMs,
                QFileInfo(path).size() / 1048576.0, note);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The default locale is set before any rows are built or written.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QString file;
    int runs = 0;
    if (!BenchTools::ReadArguments(app.arguments(), file, runs))
        return 2;
    // Rows, plain cells and the report template are prepared before any clock starts, so each
    // timing covers writing alone.
    const TMemoryRowSource rows = JournalRows(file);
    const TPlainCells cells = PlainCells(rows);
    const TReportTemplate report =
        TReportTemplate::Load(QStringLiteral(TOMELOG_SOURCE_DIR "/data/Reports/RL_page.lrf"));
    // Every run of a body overwrites the same file in this directory; the directory and its files
    // go away when it is destroyed.
    QTemporaryDir dir;
    auto path = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    std::printf("export of the journal: %d rows x %d columns (median of %d runs)\n", rows.RowCount(),
                rows.ColumnCount(), runs);
    const double floor = Timed(runs, [&] { WriteFloor(rows, cells, path("floor.xlsx"), false); });
    const double floorCpu = GLastCpuMs;
    const double floorConstant = Timed(runs, [&] { WriteFloor(rows, cells, path("floorc.xlsx"), true); });
    const double floorConstantCpu = GLastCpuMs;
    // Here the writer keeps its default setting. The variant below switches constant memory off,
    // which is why the ratios pair the default with floorConstant and the shared-strings run with
    // floor.
    const double xlsx = Timed(runs, [&] { TXlsxWriter(rows, path("ours.xlsx")).Write(); });
    const double xlsxCpu = GLastCpuMs;
    const double xlsxShared = Timed(runs, [&] {
        TXlsxWriter writer(rows, path("oursc.xlsx"));
        writer.SetConstantMemory(false);
        writer.Write();
    });
    const double xlsxSharedCpu = GLastCpuMs;
    const double ods = Timed(runs, [&] { TOdsWriter(rows, path("ours.ods")).Write(); });
    const double odsCpu = GLastCpuMs;
    const double xls = Timed(runs, [&] { TXlsWriter(rows, path("ours.xls")).Write(); });
    const double xlsCpu = GLastCpuMs;
    const double html = Timed(runs, [&] { THtmlWriter(rows, report, QString(), path("ours.html")).Write(); });
    const double htmlCpu = GLastCpuMs;
    const double text = Timed(runs, [&] { TTextWriter(rows, report, QString(), path("ours.txt")).Write(); });
    const double textCpu = GLastCpuMs;
    Line("libxlsxwriter alone (floor)", floor, floorCpu, path("floor.xlsx"), "shared strings");
    Line("libxlsxwriter alone, const. memory", floorConstant, floorConstantCpu, path("floorc.xlsx"), "inline strings");
    char note[96];
    // The note buffer holds 96 characters, and snprintf truncates anything longer. For example,
    // xlsx 130 ms against floorConstant 100 ms prints "1.30 x its floor".
    std::snprintf(note, sizeof note, "%.2f x its floor (goal <= 1.3)", xlsx / floorConstant);
    Line("xlsx (TXlsxWriter, const. memory)", xlsx, xlsxCpu, path("ours.xlsx"), note);
    std::snprintf(note, sizeof note, "%.2f x its floor", xlsxShared / floor);
    Line("xlsx, shared strings", xlsxShared, xlsxSharedCpu, path("oursc.xlsx"), note);
    // The ods and xls figures are measured against our own xlsx time, not against a library floor.
    std::snprintf(note, sizeof note, "%.2f x our xlsx (goal <= 2)", ods / xlsx);
    Line("ods (TOdsWriter)", ods, odsCpu, path("ours.ods"), note);
    std::snprintf(note, sizeof note, "%.2f x our xlsx (goal <= 2)", xls / xlsx);
    Line("xls (TXlsWriter)", xls, xlsCpu, path("ours.xls"), note);
    Line("html (THtmlWriter, RL_page.lrf)", html, htmlCpu, path("ours.html"), "goal <= 1000 ms");
    Line("txt (TTextWriter, RL_page.lrf)", text, textCpu, path("ours.txt"), "goal <= 1000 ms");
    // Peak resident memory covers the whole process, including the in-memory rows and every
    // format's runs.
    std::printf("  peak resident memory: %.1f MiB\n", BenchTools::PeakResidentMiB());
    return 0;
}
