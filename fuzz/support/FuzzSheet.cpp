#include "FuzzSheet.h"

#include "FuzzCheck.h"
#include "FuzzDatabase.h"
#include "FuzzFile.h"

#include "formats/spreadsheet/ImportMask.h"
#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/SheetStaging.h"
#include "formats/spreadsheet/SpreadsheetError.h"
#include "formats/spreadsheet/Workbook.h"
#include "storage/DM.h"

#include <optional>

namespace {

// The cells read by text: enough for every field of a mask and a few rows past the last one, bounded so that a
// sheet's size costs the run nothing here (staging reads the whole sheet).
constexpr int ReadRows = 64;
constexpr int ReadColumns = 32;

void ReadCells(const TWorkbook& book) {
    const int last = book.LastRow();
    FUZZ_CHECK(last >= -1 && last < SheetLimits::MaxRows);
    for (int row = 0; row < ReadRows; ++row)
        for (int column = 0; column < ReadColumns; ++column) {
            const QString text = book.CellText(row, column);
            FUZZ_CHECK(text.toUtf8().size() <= SheetLimits::MaxCellBytes);
            FUZZ_CHECK(text.toUtf8() == book.CellUtf8(row, column));
            // A text not kept is known by its length alone.
            FUZZ_CHECK(book.CellBytes(row, column) == text.toUtf8().size() ||
                       (text.isEmpty() && book.CellBytes(row, column) > SheetLimits::MaxCellBytes));
            // Nothing holds a value below the last row.
            FUZZ_CHECK(row <= last || text.isEmpty());
        }
}

void Stage(const TWorkbook& book) {
    TConnection& db = TFuzzDatabase::Get().DB;
    static const TImportMask mask(QStringLiteral("%TITLE% %LNAME% %FNAME% %PNAME% %RATING% %COMMENT%"));
    db.StartTransaction();
    const TSheetStaging::TResult result = TSheetStaging(db).Stage(book, mask, 1);
    FUZZ_CHECK(result.RowsRead == book.LastRow() + 1);
    FUZZ_CHECK(result.RowsStaged >= 0 && result.RowsStaged <= result.RowsRead);
    db.Rollback();
}

} // namespace

bool TFuzzSheet::Open(const uint8_t* data, size_t size, const QString& name, std::optional<TWorkbook>& book) {
    TFuzzDatabase::Get();
    const QString path = TFuzzFile::Write(data, size, name);
    try {
        book.emplace(path);
    } catch (const ESpreadsheetError& e) {
        // A refusal names the file, as the import window shows it.
        FUZZ_CHECK(e.message().contains(name));
        return false;
    }
    return true;
}

int TFuzzSheet::Run(const uint8_t* data, size_t size, const QString& extension) {
    std::optional<TWorkbook> book;
    if (!Open(data, size, QStringLiteral("book.") + extension, book))
        return 0;
    ReadCells(*book);
    Stage(*book);
    return 0;
}
