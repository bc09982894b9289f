#include "formats/spreadsheet/XlsxSheetReader.h"

#include "formats/spreadsheet/OrcusFactory.h"
#include "formats/spreadsheet/SheetCells.h"
#include "formats/spreadsheet/SheetErrors.h"

#include <QFile>
#include <orcus/orcus_xlsx.hpp>

void TXlsxSheetReader::Read(const QString& path, TSheetCells& cells) {
    TOrcusFactory factory(cells);
    try {
        orcus::orcus_xlsx loader(&factory);
        loader.read_file(QFile::encodeName(path).toStdString());
    } catch (const ESpreadsheetError&) {
        throw;
    } catch (const std::bad_alloc&) {
        SheetErrors::TooLarge(path, QStringLiteral("не хватило памяти"), QStringLiteral("память компьютера"));
    } catch (const std::exception& e) {
        SheetErrors::Damaged(path, QString::fromUtf8(e.what()));
    }
    if (factory.SheetCount() == 0)
        SheetErrors::NoSheet(path);
    cells.SetStyleKinds(factory.StyleKinds());
}
