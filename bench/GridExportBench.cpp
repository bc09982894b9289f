// Exports the generated library's journal through the journal grid as ExportGrid does (the grid's row source,
// the save dialog answered at once) in every format, beside libxlsxwriter alone writing the same cells; then
// opens the print preview and measures the time until its first page is painted and the memory it holds.
#include "BenchTools.h"

#include "formats/report/ReportLayout.h"
#include "formats/report/ReportTemplate.h"
#include "journal/JournalColumns.h"
#include "journal/JournalQuery.h"
#include "output/DBGrid.h"
#include "output/ExportGrid.h"
#include "output/GridRowSource.h"
#include "output/ReportPageView.h"
#include "output/ReportPreview.h"
#include "shell/DialogService.h"
#include "storage/DBOperations.h"
#include "storage/DM.h"
#include "storage/DataSet.h"
#include "storage/TomeDate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// Answers the save dialog with one file and format, and swallows the message after the export.
class TBenchDialogs : public TQtDialogService {
public:
    TSaveAnswer Answer;
    TSaveAnswer SaveFile(const QString&, const QString&, const QString&) override { return Answer; }
    void Message(const QString&, const QString&, Icon) override {}
};

struct TPlainCells {
    std::vector<QByteArray> Texts;
    std::vector<double> Numbers;
    std::vector<char> Kinds; // 0 empty, 1 text, 2 number, 3 date
};

TPlainCells PlainCells(const TRowSource& rows) {
    TPlainCells cells;
    for (int row = 0; row < rows.RowCount(); ++row)
        for (int column = 0; column < rows.ColumnCount(); ++column) {
            char kind = 0;
            double number = 0;
            QByteArray text;
            if (!rows.IsNull(row, column)) {
                const auto value = rows.NumericValue(row, column);
                if (value && rows.ColumnKind(column) == TRowSource::TColumnKind::Date) {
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
            cells.Kinds.push_back(kind);
            cells.Numbers.push_back(number);
            cells.Texts.push_back(text);
        }
    return cells;
}

void WriteFloor(const TRowSource& rows, const TPlainCells& cells, const QString& path) {
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const int columns = rows.ColumnCount();
    for (int column = 0; column < columns; ++column) {
        worksheet_set_column_pixels(sheet, column, column, rows.ColumnWidth(column), nullptr);
        worksheet_write_string(sheet, 0, column, rows.ColumnTitle(column).toUtf8().constData(), bold);
    }
    size_t i = 0;
    for (int row = 0; row < rows.RowCount(); ++row)
        for (int column = 0; column < columns; ++column, ++i) {
            if (cells.Kinds[i] == 1)
                worksheet_write_string(sheet, row + 1, column, cells.Texts[i].constData(), nullptr);
            else if (cells.Kinds[i] >= 2)
                worksheet_write_number(sheet, row + 1, column, cells.Numbers[i], cells.Kinds[i] == 3 ? date : nullptr);
        }
    if (workbook_close(book) != LXW_NO_ERROR)
        std::fprintf(stderr, "libxlsxwriter failed\n");
}

void Line(const char* name, double ms, const QString& path, const char* note) {
    std::printf("  %-36s %8.1f ms  %6.1f MiB  %s\n", name, ms, QFileInfo(path).size() / 1048576.0, note);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QString file;
    int runs = 0;
    if (!BenchTools::ReadArguments(app.arguments(), file, runs))
        return 2;
    TDM dm;
    dm.DB.SetDatabaseName(file);
    DBOperations::OpenDatabase();
    QWidget form;
    form.setObjectName(QStringLiteral("MainFm"));
    TDataSet listQr(dm.DB, QStringLiteral("MainFm"));
    listQr.SetSQL(JournalBaseSQL());
    listQr.Open();
    auto* grid = new TDBGrid(&form);
    grid->SetColumns(JournalColumns());
    grid->SetDataSet(&listQr);
    QTemporaryDir dir;
    // The web page and text exports read the journal's template from the working folder, as in the program.
    QDir::setCurrent(QStringLiteral(TOMELOG_SOURCE_DIR "/data"));
    TBenchDialogs dialogs;
    TDialogService::SetInstance(&dialogs);
    const TGridRowSource rows(*grid);
    std::printf("ExportGrid on the journal grid: %d rows x %d columns (median of %d runs)\n", rows.RowCount(),
                rows.ColumnCount(), runs);
    const TPlainCells cells = PlainCells(rows);
    const double floor = BenchTools::MedianMs(runs, [&] { WriteFloor(rows, cells, dir.filePath(u"floor.xlsx"_s)); });
    Line("libxlsxwriter alone (floor)", floor, dir.filePath(u"floor.xlsx"_s), "same cells, ready-made");
    const char* names[] = {"xls", "xlsx", "ods", "html", "txt"};
    double xlsx = 0;
    for (int format = ExportFormats::Xls; format <= ExportFormats::Text; ++format) {
        const QString path = dir.filePath(QStringLiteral("journal.") + QLatin1String(names[format - 1]));
        dialogs.Answer = {path, format};
        const double ms = BenchTools::MedianMs(runs, [&] { ExportGrid(*grid, QString()); });
        char note[64] = "";
        if (format == ExportFormats::Xlsx) {
            xlsx = ms;
            std::snprintf(note, sizeof note, "%.2f x floor (goal <= 1.3)", ms / floor);
        } else if (format == ExportFormats::Xls || format == ExportFormats::Ods) {
            std::snprintf(note, sizeof note, "(goal <= 2 x xlsx)");
        } else {
            std::snprintf(note, sizeof note, "goal <= 1000 ms");
        }
        const QByteArray name = QByteArray("ExportGrid ") + names[format - 1];
        Line(name.constData(), ms, path, note);
    }
    std::printf("  xls / xlsx and ods / xlsx: see the lines above against %.1f ms\n", xlsx);
    TDialogService::SetInstance(nullptr);

    const double before = BenchTools::ResidentMiB();
    QElapsedTimer clock;
    clock.start();
    const TGridRowSource printed(*grid);
    const TReportLayout layout(TReportTemplate::Load(QStringLiteral("Reports/RL_page.lrf")), printed, QString());
    TReportPreview preview(layout);
    preview.show();
    while (preview.View->PaintedPages() == 0 && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    const double firstPage = clock.nsecsElapsed() / 1e6;
    std::printf("  print preview: %d pages, first page on screen after %.1f ms (goal <= 2000 ms)\n",
                preview.PageCount(), firstPage);
    std::printf(
        "  resident memory: %.1f MiB with the preview open (%.1f MiB before it; goal < 400 MiB), peak %.1f MiB\n",
        BenchTools::ResidentMiB(), before, BenchTools::PeakResidentMiB());
    return 0;
}
