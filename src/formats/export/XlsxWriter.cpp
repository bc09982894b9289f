/*
 * Writes the rows to an xlsx workbook through libxlsxwriter, at the temporary path TReplaceFile
 * gives, and puts it in place of the target only after it has been checked. Write opens a
 * TWorkbook, adds the bold title format and the date format, splits the rows into sheets with
 * TSheetRows and writes each sheet: column widths, then the title row, then the cells. Any library
 * error goes through TWorkbook::Check and becomes an EExportError naming the target, so a throw
 * comes before Commit. Closing the workbook is what finishes the file, so Close must come before
 * PackageCheck::RequireWhole.
 */
#include "formats/export/XlsxWriter.h"

#include "formats/export/ExportError.h"
#include "formats/export/PackageCheck.h"
#include "formats/export/ReplaceFile.h"
#include "formats/export/SheetCell.h"
#include "formats/export/SheetRows.h"
#include "storage/RowSource.h"
#include "storage/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <xlsxwriter.h>

namespace {

// libxlsxwriter's own texts are English and vague ("Zip generic error ZIP_ERRNO…"); most failures come from the
// system, whose cause errno still holds.
QString Reason(lxw_error error, int savedErrno) {
    const QString cause = SystemErrorText::Errno(savedErrno);
    // Errors not listed here fall back to the library's own English text from lxw_strerror.
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("не хватило памяти");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("файл не удалось создать: %1").arg(cause);
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("не удалось записать временный файл в папку временных файлов: %1").arg(cause);
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("не удалось упаковать книгу: %1").arg(cause);
    default:
        return QStringLiteral("библиотека записи xlsx отказала (%1)").arg(QString::fromUtf8(lxw_strerror(error)));
    }
}

// Owns the lxw_workbook and frees it on destruction unless Close has handed it to workbook_close.
// Copying is deleted because two copies would free the same workbook.
class TWorkbook {
public:
    // The book is written at path, the temporary file, while messages name target, the file the
    // user chose.
    TWorkbook(const QString& path, const QString& target, bool constantMemory) : FTarget(target) {
        lxw_workbook_options options{};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        // QFile::encodeName gives the path in the local 8-bit encoding the C library opens files
        // with.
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

    // errno is read here, right after the library's call.
    void Check(lxw_error error) const {
        // errno is taken before anything else runs, because building the message could change it.
        const int saved = errno;
        if (error != LXW_NO_ERROR)
            throw EExportError(QStringLiteral("Не удалось записать файл «%1»: %2")
                                   .arg(QDir::toNativeSeparators(FTarget), Reason(error, saved)));
    }

    void Close() {
        lxw_workbook* book = FBook;
        // The pointer is dropped before workbook_close, so the destructor does not free the
        // workbook a second time, even when closing fails.
        FBook = nullptr;
        // Cleared so that a stale errno from earlier calls is not reported as the cause of a
        // failed close.
        errno = 0;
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
    // A format that could not be added is reported through Check as a memory failure, which
    // throws.
    if (!formats.Title || !formats.Date)
        book.Check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    format_set_bold(formats.Title);
    // The rows' date style picks the number format string from TSheetCell::DateFormat.
    format_set_num_format(formats.Date, TSheetCell::DateFormat(dateStyle).toUtf8().constData());
    return formats;
}

void WriteCell(const TWorkbook& book, lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const TSheetCell& cell,
               const TFormats& formats) {
    // libxlsxwriter takes texts up to their first NUL and refuses one longer than a cell holds; both were taken
    // care of when the cell was read.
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
        // A date is written as a number with the date format, so a spreadsheet shows it as a date.
        book.Check(worksheet_write_number(sheet, row, column, cell.Value, formats.Date));
        return;
    }
}

// Returns the number of texts cut to fit a cell.
int WriteSheet(const TWorkbook& book, const TRowSource& source, const TSheetRows& rows, int index,
               const TFormats& formats) {
    // A null sheet is reported as a memory failure, as for the formats.
    lxw_worksheet* sheet = workbook_add_worksheet(book.Book(), TSheetRows::SheetName(index).toUtf8().constData());
    if (!sheet)
        book.Check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    const int columns = source.ColumnCount();
    // Widths first: with constant memory the column table must be known before the first row goes out.
    for (int column = 0; column < columns; ++column)
        book.Check(worksheet_set_column_pixels(sheet, lxw_col_t(column), lxw_col_t(column),
                                               uint32_t(source.ColumnWidth(column)), nullptr));
    // The titles go through TSheetCell::FromText, as the cells are treated, but any cut they get
    // is not counted in the result.
    for (int column = 0; column < columns; ++column)
        book.Check(worksheet_write_string(sheet, 0, lxw_col_t(column),
                                          TSheetCell::FromText(source.ColumnTitle(column)).Text.toUtf8().constData(),
                                          formats.Title));
    int cut = 0;
    // Data rows start at sheet row 1, directly below the title row at row 0.
    lxw_row_t sheetRow = 1;
    for (int row = rows.FirstRow(index); row < rows.EndRow(index); ++row, ++sheetRow)
        for (int column = 0; column < columns; ++column) {
            const TSheetCell cell = TSheetCell::Read(source, row, column);
            cut += cell.Cut;
            WriteCell(book, sheet, sheetRow, lxw_col_t(column), cell, formats);
        }
    return cut;
}

} // namespace

int TXlsxWriter::Write() {
    TReplaceFile file(FPath);
    TWorkbook book(file.TempPath(), FPath, FConstantMemory);
    const TFormats formats = AddFormats(book, FSource.DateStyle());
    const TSheetRows rows(FSource.RowCount(), MaxSheetRows);
    // Reset here, so CutCells counts the texts of this Write only.
    FCutCells = 0;
    for (int sheet = 0; sheet < rows.SheetCount(); ++sheet)
        FCutCells += WriteSheet(book, FSource, rows, sheet, formats);
    // RequireWhole checks the finished temporary file, and only after it passes does Commit
    // replace the target.
    book.Close();
    PackageCheck::RequireWhole(file.TempPath(), FPath);
    file.Commit();
    return rows.SheetCount();
}
