/*
 * Turns the user's choice in the save dialog into a format and a file name, then hands the grid's
 * rows to that format's writer. ExportGrid stores the report title in TDM before anything is
 * written, since Write reads it back from there for the web page and text formats. Write wraps the
 * grid in a row source that every writer but the Goodreads one reads, and it gives freed heap back
 * on any exit. Only the spreadsheet formats report sheets and cut cells, which the closing message
 * adds to the file's name.
 */
#include "output/ExportGrid.h"

#include "formats/export/CsvWriter.h"
#include "formats/export/GoodreadsRows.h"
#include "formats/export/GoodreadsWriter.h"
#include "formats/export/HtmlWriter.h"
#include "formats/export/OdsWriter.h"
#include "formats/export/SheetCell.h"
#include "formats/export/TextWriter.h"
#include "formats/export/XlsWriter.h"
#include "formats/export/XlsxWriter.h"
#include "output/DBGrid.h"
#include "output/GridReport.h"
#include "output/GridRowSource.h"
#include "shell/DialogService.h"
#include "storage/DM.h"

#include <QDir>
#include <QFileInfo>
#include <malloc.h>

namespace {

// File extensions in the filter's order, indexed by the filter entry minus 1; both CSV entries
// give csv.
const QStringList Extensions = {QStringLiteral("xls"),  QStringLiteral("xlsx"), QStringLiteral("ods"),
                                QStringLiteral("html"), QStringLiteral("txt"),  QStringLiteral("csv"),
                                QStringLiteral("csv")};

// The writers free what they held, but the allocator keeps freed small blocks for the process; a large export
// would otherwise leave the program hundreds of megabytes bigger, also after a failed one.
struct TGiveMemoryBack {
    TGiveMemoryBack() = default;
    TGiveMemoryBack(const TGiveMemoryBack&) = delete;
    TGiveMemoryBack& operator=(const TGiveMemoryBack&) = delete;
    // With a pad of 0, malloc_trim keeps no spare memory at the heap's top; it runs on every exit
    // from Write, a throw included.
    ~TGiveMemoryBack() { malloc_trim(0); }
};

// What Write reports back; the defaults mean one sheet and nothing cut, which is what the formats
// that return {} report.
struct TWritten {
    // 1 for the formats without sheets.
    int Sheets = 1;
    // Texts longer than a spreadsheet cell holds, written cut.
    int CutCells = 0;
};

// Takes the writer as a temporary; the sheet count is read before CutCells, so the cut count
// covers every sheet written.
template <class TWriter> TWritten WriteSheets(TWriter&& writer) {
    const int sheets = writer.Write();
    return {sheets, writer.CutCells()};
}

TWritten Write(const TDBGrid& grid, const QString& file, int format) {
    // Declared first, so it is destroyed last, after the writer and the row source have freed
    // their memory.
    const TGiveMemoryBack giveBack;
    const TGridRowSource rows(grid);
    // A reference into TDM, set by ExportGrid just before; only the web page and text writers use
    // it.
    const QString& title = TDM::Instance().ReportTitle;
    switch (format) {
    case ExportFormats::Xls:
        return WriteSheets(TXlsWriter(rows, file));
    case ExportFormats::Xlsx:
        return WriteSheets(TXlsxWriter(rows, file));
    case ExportFormats::Ods:
        return WriteSheets(TOdsWriter(rows, file));
    case ExportFormats::Html:
        THtmlWriter(rows, GridReport::Load(grid, rows), title, file).Write();
        return {};
    case ExportFormats::Csv:
        TCsvWriter(rows, file).Write();
        return {};
    case ExportFormats::Goodreads:
        // Built from the grid's data set rather than from the row source the other formats read.
        TGoodreadsWriter(GoodreadsRows::Of(*grid.DataSet()), file).Write();
        return {};
    // The Text entry, 5, ends here.
    default:
        TTextWriter(rows, GridReport::Load(grid, rows), title, file).Write();
        return {};
    }
}

} // namespace

QString ExportFormats::FilterText() {
    return QStringLiteral("Таблица .xls|*.xls|Таблица .xlsx|*.xlsx|Таблица .ods|*.ods|Web-страница|*.html|"
                          "Текстовый файл|*.txt|Таблица CSV (UTF-8)|*.csv|CSV для Goodreads|*.csv");
}

// The extension is whatever QFileInfo finds after the name's last dot. Example: "books" with entry
// 2 gives "books.xlsx", while "books.ods" with entry 2 stays as typed.
QString ExportFormats::FileName(const QString& typed, int filterIndex) {
    if (!QFileInfo(typed).suffix().isEmpty())
        return typed;
    // "name." has an empty extension too; it gets the extension without a second dot.
    const QString stem = typed.endsWith(QLatin1Char('.')) ? typed.chopped(1) : typed;
    // An entry of 0 or above 7 falls back to the first extension, xls.
    return stem + QLatin1Char('.') + Extensions.value(filterIndex - 1, Extensions.first());
}

void ExportGrid(TDBGrid& grid, const QString& title) {
    // Stored where Write reads it; it stays set even when the dialog is cancelled.
    TDM::Instance().ReportTitle = title;
    TDialogService& dialogs = TDialogService::Instance();
    const TDialogService::TSaveAnswer answer =
        dialogs.SaveFile(QStringLiteral("Экспорт"), QString(), ExportFormats::FilterText());
    // With no path chosen, nothing is written and no message shows.
    if (answer.Path.isEmpty())
        return;
    // A filter index outside 1 to 7 is taken as xls, so the file name and the writer agree.
    const int format = answer.FilterIndex >= ExportFormats::Xls && answer.FilterIndex <= ExportFormats::Goodreads
                           ? answer.FilterIndex
                           : int(ExportFormats::Xls);
    const QString file = ExportFormats::FileName(answer.Path, format);
    // The writers replace an existing file only once the new one is whole, so it is not deleted first.
    const TWritten written = Write(grid, file, format);
    // Reached only when Write did not throw; a failure goes on to the caller with no message here.
    QString text = QStringLiteral("Список успешно экспортирован в файл ") + QDir::toNativeSeparators(file);
    // Example: an export split over 3 sheets adds the count 3; a single sheet adds nothing.
    if (written.Sheets > 1)
        text += QStringLiteral(" (листов: %1)").arg(written.Sheets);
    // Names the cell limit, the number of cut texts and the mark they end with, all taken from
    // TSheetCell.
    if (written.CutCells > 0)
        text += QStringLiteral("\nТекстов длиннее %1 знаков, больше чем вмещает ячейка таблицы: %2; они обрезаны и "
                               "кончаются знаком «%3».")
                    .arg(TSheetCell::MaxChars)
                    .arg(written.CutCells)
                    .arg(QChar(TSheetCell::CutMark));
    dialogs.Message(QStringLiteral("Экспорт"), text, TDialogService::Icon::Information);
}
