// The texts of the spreadsheet import typed by hand: the column mask, the check before the import starts, and
// the start row. Any text gives columns, a message or a refusal; none crashes or takes a sheet column twice.
#include "FuzzCheck.h"
#include "FuzzFile.h"

#include "formats/spreadsheet/ImportMask.h"
#include "formats/spreadsheet/SheetStaging.h"
#include "formats/spreadsheet/SpreadsheetError.h"

#include <QSet>

namespace {

void CheckMask(const QString& text) {
    const TImportMask mask(text);
    const QList<TImportMask::TField>& columns = mask.Columns();
    FUZZ_CHECK(columns.size() <= 6);
    FUZZ_CHECK(QSet<TImportMask::TField>(columns.begin(), columns.end()).size() == columns.size());
    const QStringList names = mask.ColumnNames();
    FUZZ_CHECK(names.size() == columns.size());
    for (int column = 0; column < columns.size(); ++column) {
        FUZZ_CHECK(!names[column].isEmpty());
        FUZZ_CHECK(mask.ColumnOf(columns[column]) == column);
    }
}

void CheckFields(const QString& text) {
    static const QString existing = TFuzzFile::Write(nullptr, 0, QStringLiteral("sheet.xlsx"));
    const QString message = TImportMask::CheckSheetFields(existing, text);
    // An import the check lets start has the title column, and a surname column wherever it has a first name or
    // patronymic.
    if (message.isEmpty()) {
        const TImportMask mask(text);
        FUZZ_CHECK(mask.ColumnOf(TImportMask::TField::Title) >= 0);
        FUZZ_CHECK(mask.ColumnOf(TImportMask::TField::LName) >= 0 ||
                   (mask.ColumnOf(TImportMask::TField::FName) < 0 && mask.ColumnOf(TImportMask::TField::PName) < 0));
    }
    FUZZ_CHECK(!TImportMask::CheckSheetFields(QString(), text).isEmpty());
    FUZZ_CHECK(!TImportMask::CheckSheetFields(text + QStringLiteral("/нет такого файла.xls"), text).isEmpty());
}

void CheckStartRow(const QString& text) {
    try {
        FUZZ_CHECK(TSheetStaging::StartRow(text) >= 1);
    } catch (const ESpreadsheetError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckMask(text);
    CheckFields(text);
    CheckStartRow(text);
    return 0;
}
