/*
 * Reads spreadsheet files with other libraries into plain sheets of rows of cells: FreeXL for xls,
 * orcus for xlsx and ods. Each reader walks every sheet in order and every row and column up to
 * the sheet's extent, turning library cell values into TReadCell through a per-cell helper. The
 * OrThrow functions let library errors escape, while the plain ones catch any std::exception, warn
 * and return no sheets.
 */
#include "SheetReader.h"

#include <QDate>
#include <QFile>
#include <freexl.h>
#include <ixion/address.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <stdexcept>

namespace {

// Turns any FreeXL status other than FREEXL_OK into an exception naming the call and the numeric
// code, which the OrThrow readers pass on.
void CheckFreeXL(int result, const char* what) {
    if (result != FREEXL_OK)
        throw std::runtime_error(std::string("FreeXL ") + what + " failed: " + std::to_string(result));
}

// Integers and doubles become numbers, both text kinds become text, and dates keep their text;
// every other cell type stays Empty.
TReadCell XlsCell(const FreeXL_CellValue& value) {
    TReadCell cell;
    switch (value.type) {
    case FREEXL_CELL_INT:
        cell.Kind = TReadCell::TKind::Number;
        cell.Value = value.value.int_value;
        break;
    case FREEXL_CELL_DOUBLE:
        cell.Kind = TReadCell::TKind::Number;
        cell.Value = value.value.double_value;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        cell.Kind = TReadCell::TKind::Text;
        cell.Text = QString::fromUtf8(value.value.text_value);
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        cell.Kind = TReadCell::TKind::Date;
        cell.Text = QString::fromUtf8(value.value.text_value);
        // Only the first ten characters, the ISO date, are parsed, so a date-time counts whole
        // days; text that does not parse gives an invalid date, for which daysTo yields 0.
        cell.Value = double(QDate(1899, 12, 30).daysTo(QDate::fromString(cell.Text.left(10), Qt::ISODate)));
        break;
    default:
        break;
    }
    return cell;
}

TReadSheet XlsSheet(const void* handle, unsigned short index) {
    TReadSheet sheet;
    const char* name = nullptr;
    CheckFreeXL(freexl_get_worksheet_name(handle, index, &name), "get_worksheet_name");
    sheet.Name = QString::fromUtf8(name);
    // FreeXL's dimension and cell calls work on the selected worksheet, so it is selected before
    // they run.
    CheckFreeXL(freexl_select_active_worksheet(handle, index), "select_active_worksheet");
    unsigned int rows = 0;
    unsigned short columns = 0;
    CheckFreeXL(freexl_worksheet_dimensions(handle, &rows, &columns), "worksheet_dimensions");
    // The grid is dense: every row gets one cell per column up to the sheet's dimensions, empty
    // ones included.
    for (unsigned int row = 0; row < rows; ++row) {
        QList<TReadCell> cells;
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            CheckFreeXL(freexl_get_cell_value(handle, row, column, &value), "get_cell_value");
            cells.append(XlsCell(value));
        }
        sheet.Rows.append(cells);
    }
    return sheet;
}

// Only text and numeric cells are read, so formula, boolean and blank cells come back Empty and
// unstyled; styles are looked up only when asked for.
TReadCell OrcusCell(const orcus::spreadsheet::document& doc, const orcus::spreadsheet::sheet& sheet, int index, int row,
                    int column, bool styles) {
    const ixion::model_context& context = doc.get_model_context();
    const ixion::abs_address_t at(index, row, column);
    TReadCell cell;
    switch (context.get_celltype(at)) {
    case ixion::celltype_t::string:
        cell.Kind = TReadCell::TKind::Text;
        cell.Text = QString::fromUtf8(context.get_string_value(at));
        break;
    case ixion::celltype_t::numeric:
        cell.Kind = TReadCell::TKind::Number;
        cell.Value = context.get_numeric_value(at);
        break;
    default:
        return cell;
    }
    if (!styles)
        return cell;
    const orcus::spreadsheet::styles& all = doc.get_styles();
    // The sheet gives the cell's format index; an index the styles do not resolve leaves Bold and
    // Format unset.
    const orcus::spreadsheet::cell_format_t* format = all.get_cell_format(sheet.get_cell_format(row, column));
    if (!format)
        return cell;
    if (const orcus::spreadsheet::font_t* font = all.get_font(format->font))
        cell.Bold = font->bold;
    // The cell names its number format by identifier, the styles list them by position.
    for (size_t position = 0; position < all.get_number_format_count(); ++position) {
        const orcus::spreadsheet::number_format_t* number = all.get_number_format(position);
        // Every entry is checked, so if several share the identifier, the last one's format string
        // is kept.
        if (number && number->identifier == format->number_format)
            cell.Format = QString::fromUtf8(number->format_string);
    }
    return cell;
}

} // namespace

QList<TReadSheet> SheetReader::ReadXls(const QString& path) {
    try {
        return ReadXlsOrThrow(path);
    } catch (const std::exception& e) {
        qWarning("%s cannot be read: %s", qPrintable(path), e.what());
        return {};
    }
}

QList<TReadSheet> SheetReader::ReadXlsOrThrow(const QString& path) {
    const void* handle = nullptr;
    // An open failure throws before there is a handle to close.
    CheckFreeXL(freexl_open(QFile::encodeName(path).constData(), &handle), "open");
    QList<TReadSheet> sheets;
    try {
        unsigned int count = 0;
        CheckFreeXL(freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count), "get_info");
        for (unsigned int index = 0; index < count; ++index)
            sheets.append(XlsSheet(handle, (unsigned short)index));
    } catch (...) {
        freexl_close(handle);
        throw;
    }
    freexl_close(handle);
    return sheets;
}

QList<TReadSheet> SheetReader::ReadOrcus(const QString& path) {
    try {
        return ReadOrcusOrThrow(path);
    } catch (const std::exception& e) {
        qWarning("%s cannot be read: %s", qPrintable(path), e.what());
        return {};
    }
}

QList<TReadSheet> SheetReader::ReadOrcusOrThrow(const QString& path) {
    orcus::spreadsheet::document doc{{1048576, 16384}};
    orcus::spreadsheet::import_factory factory{doc};
    const std::string file = QFile::encodeName(path).toStdString();
    // Any path not ending in .xlsx, matched case-sensitively, is read as ods.
    if (path.endsWith(QLatin1String(".xlsx"))) {
        orcus::orcus_xlsx loader(&factory);
        loader.read_file(file);
    } else {
        orcus::orcus_ods loader(&factory);
        loader.read_file(file);
    }
    // orcus 0.17 gives the cells of an ods file number formats that are not theirs; only xlsx styles are read.
    const bool styles = path.endsWith(QLatin1String(".xlsx"));
    QList<TReadSheet> sheets;
    for (size_t index = 0; index < doc.get_sheet_count(); ++index) {
        const orcus::spreadsheet::sheet& sheet = *doc.get_sheet(orcus::spreadsheet::sheet_t(index));
        TReadSheet read;
        read.Name = QString::fromUtf8(doc.get_sheet_name(orcus::spreadsheet::sheet_t(index)));
        const ixion::abs_range_t range = sheet.get_data_range();
        // Rows and columns start at 0, not at the data range's first cell, so leading blank rows
        // and columns appear as Empty cells; an invalid range gives no rows.
        for (int row = 0; range.valid() && row <= range.last.row; ++row) {
            QList<TReadCell> cells;
            for (int column = 0; column <= range.last.column; ++column)
                cells.append(OrcusCell(doc, sheet, int(index), row, column, styles));
            read.Rows.append(cells);
        }
        sheets.append(read);
    }
    return sheets;
}
