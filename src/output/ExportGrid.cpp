#include "output/ExportGrid.h"

#include "formats/export/HtmlWriter.h"
#include "formats/export/OdsWriter.h"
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

namespace {

const QStringList Extensions = {QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("ods"),
                                QStringLiteral("html"), QStringLiteral("txt")};

// Sheets written; 1 for the formats without sheets.
int Write(const TDBGrid& grid, const QString& file, int format) {
    const TGridRowSource rows(grid);
    const QString& title = TDM::Instance().ReportTitle;
    switch (format) {
    case ExportFormats::Xls:
        return TXlsWriter(rows, file).Write();
    case ExportFormats::Xlsx:
        return TXlsxWriter(rows, file).Write();
    case ExportFormats::Ods:
        return TOdsWriter(rows, file).Write();
    case ExportFormats::Html:
        THtmlWriter(rows, GridReport::Load(grid, rows), title, file).Write();
        return 1;
    default:
        TTextWriter(rows, GridReport::Load(grid, rows), title, file).Write();
        return 1;
    }
}

} // namespace

QString ExportFormats::FilterText() {
    return QStringLiteral("Таблица .xls|*.xls|Таблица .xlsx|*.xlsx|Таблица .ods|*.ods|Web-страница|*.html|"
                          "Текстовый файл|*.txt");
}

QString ExportFormats::FileName(const QString& typed, int filterIndex) {
    if (!QFileInfo(typed).suffix().isEmpty())
        return typed;
    // "name." has an empty extension too; it gets the extension without a second dot.
    const QString stem = typed.endsWith(QLatin1Char('.')) ? typed.chopped(1) : typed;
    return stem + QLatin1Char('.') + Extensions.value(filterIndex - 1, Extensions.first());
}

void ExportGrid(TDBGrid& grid, const QString& title) {
    TDM::Instance().ReportTitle = title;
    TDialogService& dialogs = TDialogService::Instance();
    const TDialogService::TSaveAnswer answer =
        dialogs.SaveFile(QStringLiteral("Экспорт"), QString(), ExportFormats::FilterText());
    if (answer.Path.isEmpty())
        return;
    const int format = answer.FilterIndex >= ExportFormats::Xls && answer.FilterIndex <= ExportFormats::Text
                           ? answer.FilterIndex
                           : int(ExportFormats::Xls);
    const QString file = ExportFormats::FileName(answer.Path, format);
    // The writers replace an existing file only once the new one is whole, so it is not deleted first.
    const int sheets = Write(grid, file, format);
    QString text = QStringLiteral("Список успешно экспортирован в файл ") + QDir::toNativeSeparators(file);
    if (sheets > 1)
        text += QStringLiteral(" (листов: %1)").arg(sheets);
    dialogs.Message(QStringLiteral("Экспорт"), text, TDialogService::Icon::Information);
}
