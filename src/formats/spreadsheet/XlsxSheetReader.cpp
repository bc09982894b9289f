#include "formats/spreadsheet/XlsxSheetReader.h"

#include "formats/spreadsheet/SheetCells.h"
#include "formats/spreadsheet/SheetErrors.h"
#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/XlsxParts.h"
#include "formats/spreadsheet/XlsxSharedStrings.h"
#include "formats/spreadsheet/XlsxSheetData.h"
#include "formats/spreadsheet/XlsxStyles.h"
#include "formats/spreadsheet/ZipPackage.h"
#include "formats/spreadsheet/ZipPartDevice.h"

#include <QDate>
#include <QXmlStreamReader>

// Every token of the part goes to feed; a part that breaks off or is not well formed is refused as damage, so
// that nothing of a damaged package is imported.
template <typename TFeed>
void TXlsxSheetReader::Stream(const QString& path, const TZipPackage& package, const QByteArray& name, TFeed&& feed) {
    const std::unique_ptr<TZipPartDevice> part = package.Open(name.constData(), SheetLimits::MaxPackageBytes);
    QXmlStreamReader xml(part.get());
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        xml.readNext();
        feed(xml);
    }
    if (part->Exceeded())
        SheetErrors::TooLarge(path,
                              QStringLiteral("часть «%1» распаковывается больше чем в %2 МБ")
                                  .arg(QString::fromUtf8(name))
                                  .arg(SheetLimits::MaxPackageBytes >> 20),
                              QStringLiteral("%1 МБ").arg(SheetLimits::MaxPackageBytes >> 20));
    if (!part->Failure().isEmpty())
        SheetErrors::Damaged(path, part->Failure());
    if (xml.hasError())
        SheetErrors::Damaged(path, QStringLiteral("часть «%1», строка %2: %3")
                                       .arg(QString::fromUtf8(name))
                                       .arg(xml.lineNumber())
                                       .arg(xml.errorString()));
}

void TXlsxSheetReader::Read(const QString& path, const TZipPackage& package, TSheetCells& cells) {
    const QByteArray firstSheet = XlsxParts::FirstSheet(package);
    const QByteArray sharedStrings = XlsxParts::WorkbookPart(package, QStringLiteral("/sharedStrings"));
    const QByteArray styles = XlsxParts::WorkbookPart(package, QStringLiteral("/styles"));
    // Cells name shared strings and cell formats by number, so those parts are read before the sheet.
    if (!sharedStrings.isEmpty() && package.Has(sharedStrings.constData())) {
        TXlsxSharedStrings strings(cells);
        Stream(path, package, sharedStrings, [&strings](const QXmlStreamReader& xml) { strings.Feed(xml); });
    }
    if (!styles.isEmpty() && package.Has(styles.constData())) {
        TXlsxStyles formats;
        Stream(path, package, styles, [&formats](const QXmlStreamReader& xml) { formats.Feed(xml); });
        cells.SetStyleKinds(formats.Kinds());
    }
    if (XlsxParts::Date1904(package))
        cells.SetDateOrigin(QDate(1904, 1, 1));
    // The other XML parts are not read, only checked, as a damaged part means a damaged file.
    bool sheetRead = false;
    for (const QByteArray& name : package.Names()) {
        if ((!name.endsWith(".xml") && !name.endsWith(".rels")) || name == sharedStrings || name == styles)
            continue;
        if (name == firstSheet) {
            TXlsxSheetData data(cells);
            Stream(path, package, name, [&data](const QXmlStreamReader& xml) { data.Feed(xml); });
            sheetRead = true;
        } else {
            Stream(path, package, name, [](const QXmlStreamReader&) {});
        }
    }
    if (!sheetRead)
        SheetErrors::NoSheet(path);
}
