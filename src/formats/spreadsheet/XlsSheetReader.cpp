/*
 * Reads an xls workbook's first sheet in two passes. Scan opens the bytes as a compound document
 * and runs TBiffScan over the Workbook or Book stream, keeping formula results, style kinds and
 * the 1904 flag; the bytes are dropped when it returns. FreeXL then opens the file by path and
 * fills every cell of the first sheet. Style kinds, the date origin and formula results are
 * applied afterwards, in that order.
 */
#include "formats/spreadsheet/XlsSheetReader.h"

#include "formats/spreadsheet/BiffScan.h"
#include "formats/spreadsheet/CellText.h"
#include "formats/spreadsheet/CompoundDocument.h"
#include "formats/spreadsheet/SheetCells.h"
#include "formats/spreadsheet/SheetErrors.h"

#include <QDate>
#include <QFile>
#include <freexl.h>

namespace {

// Closes the FreeXL handle on every way out.
struct THandle {
    const void* Handle = nullptr;
    ~THandle() {
        if (Handle)
            freexl_close(Handle);
    }
};

// Any code other than FREEXL_OK becomes a Damaged error naming the step and the raw code.
void Check(int result, const QString& path, const char* step) {
    if (result != FREEXL_OK)
        SheetErrors::Damaged(path, QStringLiteral("FreeXL, %1: код %2").arg(QString::fromLatin1(step)).arg(result));
}

// FreeXL gives dates as "yyyy-mm-dd" and date-times as "yyyy-mm-dd hh:mm:ss".
void SetDateText(TSheetCells& cells, int row, int column, const char* text) {
    // left(10) keeps the date part of a date-time; text that still fails as an ISO date is stored
    // as plain text.
    const QDate date = QDate::fromString(QString::fromLatin1(text).left(10), Qt::ISODate);
    if (date.isValid())
        cells.SetDate(row, column, double(CellText::DefaultOrigin().daysTo(date)));
    else
        cells.SetText(row, column, std::string_view(text));
}

void SetCell(TSheetCells& cells, int row, int column, const FreeXL_CellValue& value) {
    // Integers and doubles become numbers, times stay as their text, and any other type leaves the
    // cell untouched.
    switch (value.type) {
    case FREEXL_CELL_INT:
        cells.SetNumber(row, column, value.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        cells.SetNumber(row, column, value.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        cells.SetText(row, column, std::string_view(value.value.text_value));
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        SetDateText(cells, row, column, value.value.text_value);
        break;
    default:
        break;
    }
}

void ReadCells(const QString& path, TSheetCells& cells) {
    THandle workbook;
    Check(freexl_open(QFile::encodeName(path).constData(), &workbook.Handle), path, "open");
    // FreeXL 1.0.6 reports success without a handle when a record fails to parse while the file opens: the file
    // is damaged, and every later call would fail with a code that says nothing about why.
    if (!workbook.Handle)
        Check(FREEXL_INVALID_HANDLE, path, "open");
    unsigned int info = 0;
    Check(freexl_get_info(workbook.Handle, FREEXL_BIFF_PASSWORD, &info), path, "password");
    if (info == FREEXL_BIFF_OBFUSCATED)
        SheetErrors::Password(path);
    Check(freexl_get_info(workbook.Handle, FREEXL_BIFF_SHEET_COUNT, &info), path, "sheets");
    if (info == 0)
        SheetErrors::NoSheet(path);
    // Index 0 is the first sheet.
    Check(freexl_select_active_worksheet(workbook.Handle, 0), path, "sheet");
    unsigned int rows = 0;
    unsigned short columns = 0;
    Check(freexl_worksheet_dimensions(workbook.Handle, &rows, &columns), path, "dimensions");
    // Every cell within the dimensions FreeXL states is asked for, and one failing cell aborts the
    // whole read through Check.
    for (unsigned int row = 0; row < rows; ++row)
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            Check(freexl_get_cell_value(workbook.Handle, row, column, &value), path, "cell");
            SetCell(cells, int(row), column, value);
        }
}

// A formula's cell is empty in FreeXL's reading; the value it had when saved takes its place.
void AddFormulas(const std::vector<TBiffScan::TFormulaResult>& formulas, TSheetCells& cells) {
    for (const TBiffScan::TFormulaResult& formula : formulas) {
        // A cell FreeXL already filled keeps its value; only cells still empty take the saved
        // formula result.
        if (!cells.Text(formula.Row, formula.Column).isEmpty())
            continue;
        switch (formula.Kind) {
        case TBiffScan::TResultKind::Number:
            // Set before the number, so the cell's style is in place when the number is stored.
            cells.SetStyle(formula.Row, formula.Column, formula.Style);
            cells.SetNumber(formula.Row, formula.Column, formula.Number);
            break;
        case TBiffScan::TResultKind::Bool:
            cells.SetBool(formula.Row, formula.Column, formula.Number != 0);
            break;
        case TBiffScan::TResultKind::Text:
            cells.SetText(formula.Row, formula.Column, formula.Text);
            break;
        }
    }
}

// The scan's findings, kept while the file's bytes are let go.
struct TScanned {
    std::vector<TBiffScan::TFormulaResult> Formulas;
    std::vector<NumberFormat::TKind> StyleKinds;
    bool Date1904 = false;
};

TScanned Scan(const QString& path, QByteArray bytes) {
    const TCompoundDocument document(path, std::move(bytes));
    if (document.HasStream(QStringLiteral("EncryptedPackage")))
        SheetErrors::Password(path);
    // The Workbook stream is preferred and Book is the fallback; neither means the file is not a
    // workbook.
    QString name = QStringLiteral("Workbook");
    if (!document.HasStream(name))
        name = QStringLiteral("Book");
    if (!document.HasStream(name))
        SheetErrors::NotWorkbook(path);
    const QByteArray stream = document.Stream(name);
    const TBiffScan scan(path, stream);
    return {scan.Formulas(), scan.StyleKinds(), scan.Date1904()};
}

} // namespace

void TXlsSheetReader::Read(const QString& path, QByteArray bytes, TSheetCells& cells) {
    // Scan comes first and takes the bytes, so only the small TScanned outlives it while FreeXL
    // reads the file again.
    const TScanned scanned = Scan(path, std::move(bytes));
    ReadCells(path, cells);
    // Applied after the cells are read, then the 1904 origin, and formula results last, once
    // styles and origin are in place.
    cells.SetStyleKinds(scanned.StyleKinds);
    if (scanned.Date1904)
        cells.SetDateOrigin(QDate(1904, 1, 1));
    AddFormulas(scanned.Formulas, cells);
}
