#include "SheetReader.h"

#include <QDate>
#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <algorithm>
#include <freexl.h>
#include <ixion/address.hpp>
#include <ixion/model_context.hpp>
#include <memory>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <stdexcept>
#include <string>
#include <zip.h>

namespace {

void CheckFreeXL(int result, const char* what) {
    if (result != FREEXL_OK)
        throw std::runtime_error(std::string("FreeXL ") + what + " failed: " + std::to_string(result));
}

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
    CheckFreeXL(freexl_select_active_worksheet(handle, index), "select_active_worksheet");
    unsigned int rows = 0;
    unsigned short columns = 0;
    CheckFreeXL(freexl_worksheet_dimensions(handle, &rows, &columns), "worksheet_dimensions");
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

void ReadOrcusStyle(const orcus::spreadsheet::document& doc, const orcus::spreadsheet::sheet& sheet, int row,
                    int column, TReadCell& cell) {
    const orcus::spreadsheet::styles& all = doc.get_styles();
    const orcus::spreadsheet::cell_format_t* format = all.get_cell_format(sheet.get_cell_format(row, column));
    if (!format)
        return;
    if (const orcus::spreadsheet::font_t* font = all.get_font(format->font))
        cell.Bold = font->bold;
    // The cell names its number format by identifier, the styles list them by position.
    for (size_t index = 0; index < all.get_number_format_count(); ++index) {
        const orcus::spreadsheet::number_format_t* number = all.get_number_format(index);
        if (number && number->identifier == format->number_format)
            cell.Format = QString::fromUtf8(number->format_string);
    }
}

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
    if (styles)
        ReadOrcusStyle(doc, sheet, row, column, cell);
    return cell;
}

struct TZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};

QByteArray ZipPart(zip_t* zip, const char* name) {
    zip_stat_t stat;
    if (zip_stat(zip, name, 0, &stat) != 0)
        return QByteArray();
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    zip_file_t* part = zip_fopen(zip, name, 0);
    if (!part)
        return QByteArray();
    const zip_int64_t read = zip_fread(part, bytes.data(), stat.size);
    zip_fclose(part);
    return read == zip_int64_t(stat.size) ? bytes : QByteArray();
}

// "C12" -> row 11, column 2.
bool CellPosition(QStringView reference, int& row, int& column) {
    column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i)
        column = column * 26 + (reference.at(i).toUpper().unicode() - u'A' + 1);
    bool ok = false;
    row = reference.mid(i).toInt(&ok) - 1;
    --column;
    return ok && i > 0 && row >= 0;
}

// The inline texts (<c t="inlineStr"><is>...</is></c>) of one sheet part by position; phonetic runs are no text.
QMap<QPair<int, int>, QString> InlineTexts(const QByteArray& part) {
    QMap<QPair<int, int>, QString> texts;
    QXmlStreamReader xml(part);
    int row = -1;
    int column = -1;
    bool inlineCell = false;
    bool inPhonetic = false;
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (name == u"c") {
                inlineCell = xml.attributes().value(QLatin1StringView("t")) == u"inlineStr" &&
                             CellPosition(xml.attributes().value(QLatin1StringView("r")), row, column);
                text.clear();
            } else if (name == u"rPh") {
                inPhonetic = true;
            } else if (name == u"t" && inlineCell && !inPhonetic) {
                text += xml.readElementText();
            }
        } else if (xml.isEndElement()) {
            if (name == u"rPh")
                inPhonetic = false;
            else if (name == u"c" && inlineCell)
                texts.insert({row, column}, text);
        }
    }
    if (xml.hasError())
        throw std::runtime_error("sheet part: " + xml.errorString().toStdString());
    return texts;
}

// Every sheet's inline texts; libxlsxwriter and Excel name the sheet parts in the order of the sheets.
QList<QMap<QPair<int, int>, QString>> XlsxInlineTexts(const QString& path, size_t sheets) {
    int error = 0;
    std::unique_ptr<zip_t, TZipCloser> zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!zip)
        throw std::runtime_error("not a zip package");
    QList<QMap<QPair<int, int>, QString>> texts;
    for (size_t index = 0; index < sheets; ++index)
        texts.append(
            InlineTexts(ZipPart(zip.get(), ("xl/worksheets/sheet" + std::to_string(index + 1) + ".xml").c_str())));
    return texts;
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
    if (path.endsWith(QLatin1String(".xlsx"))) {
        orcus::orcus_xlsx loader(&factory);
        loader.read_file(file);
    } else {
        orcus::orcus_ods loader(&factory);
        loader.read_file(file);
    }
    // orcus 0.17 gives the cells of an ods file number formats that are not theirs; only xlsx styles are read.
    const bool styles = path.endsWith(QLatin1String(".xlsx"));
    const QList<QMap<QPair<int, int>, QString>> inlineTexts =
        styles ? XlsxInlineTexts(path, doc.get_sheet_count()) : QList<QMap<QPair<int, int>, QString>>();
    QList<TReadSheet> sheets;
    for (size_t index = 0; index < doc.get_sheet_count(); ++index) {
        const orcus::spreadsheet::sheet& sheet = *doc.get_sheet(orcus::spreadsheet::sheet_t(index));
        TReadSheet read;
        read.Name = QString::fromUtf8(doc.get_sheet_name(orcus::spreadsheet::sheet_t(index)));
        const ixion::abs_range_t range = sheet.get_data_range();
        const QMap<QPair<int, int>, QString> texts = inlineTexts.value(qsizetype(index));
        int lastRow = range.valid() ? range.last.row : -1;
        int lastColumn = range.valid() ? range.last.column : -1;
        for (auto text = texts.cbegin(); text != texts.cend(); ++text) {
            lastRow = std::max(lastRow, text.key().first);
            lastColumn = std::max(lastColumn, text.key().second);
        }
        for (int row = 0; row <= lastRow; ++row) {
            QList<TReadCell> cells;
            for (int column = 0; column <= lastColumn; ++column) {
                const auto text = texts.constFind({row, column});
                if (text == texts.cend()) {
                    cells.append(OrcusCell(doc, sheet, int(index), row, column, styles));
                    continue;
                }
                TReadCell cell;
                cell.Kind = TReadCell::TKind::Text;
                cell.Text = *text;
                ReadOrcusStyle(doc, sheet, row, column, cell);
                cells.append(cell);
            }
            read.Rows.append(cells);
        }
        sheets.append(read);
    }
    return sheets;
}
