#include "formats/export/XlsxWriter.h"

#include "formats/export/ExportError.h"
#include "formats/export/PackageCheck.h"
#include "formats/export/ReplaceFile.h"
#include "formats/export/SheetCell.h"
#include "formats/export/SheetRows.h"
#include "storage/RowSource.h"

#include <QDir>
#include <QFile>
#include <xlsxwriter.h>

namespace {

class TWorkbook {
public:
    TWorkbook(const QString& path, const QString& target, bool constantMemory) : FTarget(target) {
        lxw_workbook_options options{};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        FBook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!FBook)
            throw EExportError(QStringLiteral("Не удалось записать файл «%1»: книгу не удалось создать")
                                   .arg(QDir::toNativeSeparators(target)));
    }
    ~TWorkbook() {
        if (FBook)
            lxw_workbook_free(FBook);
    }
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    lxw_workbook* Book() const { return FBook; }

    void Check(lxw_error error) const {
        if (error != LXW_NO_ERROR)
            throw EExportError(QStringLiteral("Не удалось записать файл «%1»: %2")
                                   .arg(QDir::toNativeSeparators(FTarget), QString::fromUtf8(lxw_strerror(error))));
    }

    void Close() {
        lxw_workbook* book = FBook;
        FBook = nullptr;
        Check(workbook_close(book));
    }

private:
    QString FTarget;
    lxw_workbook* FBook;
};

struct TFormats {
    lxw_format* Title;
    lxw_format* Date;
};

TFormats AddFormats(const TWorkbook& book, int dateStyle) {
    TFormats formats{workbook_add_format(book.Book()), workbook_add_format(book.Book())};
    if (!formats.Title || !formats.Date)
        book.Check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    format_set_bold(formats.Title);
    format_set_num_format(formats.Date, TSheetCell::DateFormat(dateStyle).toUtf8().constData());
    return formats;
}

void WriteCell(const TWorkbook& book, lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const TSheetCell& cell,
               const TFormats& formats) {
    switch (cell.Kind) {
    case TSheetCell::TKind::Empty:
        return;
    case TSheetCell::TKind::Text:
        book.Check(worksheet_write_string(sheet, row, column, cell.Text.toUtf8().constData(), nullptr));
        return;
    case TSheetCell::TKind::Number:
        book.Check(worksheet_write_number(sheet, row, column, cell.Value, nullptr));
        return;
    case TSheetCell::TKind::Date:
        book.Check(worksheet_write_number(sheet, row, column, cell.Value, formats.Date));
        return;
    }
}

void WriteSheet(const TWorkbook& book, const TRowSource& source, const TSheetRows& rows, int index,
                const TFormats& formats) {
    lxw_worksheet* sheet = workbook_add_worksheet(book.Book(), TSheetRows::SheetName(index).toUtf8().constData());
    if (!sheet)
        book.Check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    const int columns = source.ColumnCount();
    // Widths first: with constant memory the column table must be known before the first row goes out.
    for (int column = 0; column < columns; ++column)
        book.Check(worksheet_set_column_pixels(sheet, lxw_col_t(column), lxw_col_t(column),
                                               uint32_t(source.ColumnWidth(column)), nullptr));
    for (int column = 0; column < columns; ++column)
        book.Check(worksheet_write_string(sheet, 0, lxw_col_t(column), source.ColumnTitle(column).toUtf8().constData(),
                                          formats.Title));
    lxw_row_t sheetRow = 1;
    for (int row = rows.FirstRow(index); row < rows.EndRow(index); ++row, ++sheetRow)
        for (int column = 0; column < columns; ++column)
            WriteCell(book, sheet, sheetRow, lxw_col_t(column), TSheetCell::Read(source, row, column), formats);
}

} // namespace

int TXlsxWriter::Write() {
    TReplaceFile file(FPath);
    TWorkbook book(file.TempPath(), FPath, FConstantMemory);
    const TFormats formats = AddFormats(book, FSource.DateStyle());
    const TSheetRows rows(FSource.RowCount(), MaxSheetRows);
    for (int sheet = 0; sheet < rows.SheetCount(); ++sheet)
        WriteSheet(book, FSource, rows, sheet, formats);
    book.Close();
    PackageCheck::RequireWhole(file.TempPath(), FPath);
    file.Commit();
    return rows.SheetCount();
}
