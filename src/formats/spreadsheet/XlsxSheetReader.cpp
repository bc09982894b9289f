#include "formats/spreadsheet/XlsxSheetReader.h"

#include "formats/spreadsheet/OrcusFactory.h"
#include "formats/spreadsheet/SheetCells.h"
#include "formats/spreadsheet/SheetErrors.h"
#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/XlsxInlineStrings.h"
#include "formats/spreadsheet/XlsxParts.h"
#include "formats/spreadsheet/ZipPackage.h"
#include "formats/spreadsheet/ZipPartDevice.h"

#include <QFile>
#include <QXmlStreamReader>
#include <orcus/orcus_xlsx.hpp>

// orcus 0.17 reads past the end of its buffer on some XML that is not well formed (an attribute left open at the
// end of a part, an entity in an attribute value cut short), and then parses whatever memory follows. Every XML
// part it may read is therefore parsed once here first, as a stream, and a part that is not well formed is
// refused as damage before orcus sees it. orcus passes over inline strings, so the first sheet's are read in
// the same pass.
void TXlsxSheetReader::CheckXml(const QString& path, const TZipPackage& package, TSheetCells& cells) {
    const QByteArray firstSheet = XlsxParts::FirstSheet(package);
    for (const QByteArray& name : package.Names()) {
        if (!name.endsWith(".xml") && !name.endsWith(".rels"))
            continue;
        const std::unique_ptr<TZipPartDevice> part = package.Open(name.constData(), SheetLimits::MaxPartBytes);
        QXmlStreamReader xml(part.get());
        xml.setNamespaceProcessing(false);
        if (name == firstSheet) {
            TXlsxInlineStrings inlineStrings(cells);
            while (!xml.atEnd()) {
                xml.readNext();
                inlineStrings.Feed(xml);
            }
        }
        while (!xml.atEnd())
            xml.readNext();
        if (part->Exceeded())
            SheetErrors::TooLarge(path,
                                  QStringLiteral("часть «%1» распаковывается больше чем в %2 МБ")
                                      .arg(QString::fromUtf8(name))
                                      .arg(SheetLimits::MaxPartBytes >> 20),
                                  QStringLiteral("%1 МБ").arg(SheetLimits::MaxPartBytes >> 20));
        if (!part->Failure().isEmpty())
            SheetErrors::Damaged(path, part->Failure());
        if (xml.hasError())
            SheetErrors::Damaged(path, QStringLiteral("часть «%1», строка %2: %3")
                                           .arg(QString::fromUtf8(name))
                                           .arg(xml.lineNumber())
                                           .arg(xml.errorString()));
    }
}

void TXlsxSheetReader::Read(const QString& path, const TZipPackage& package, TSheetCells& cells) {
    CheckXml(path, package, cells);
    // orcus follows relative targets only; a package with absolute ones is read from a copy made relative.
    const QHash<QByteArray, QByteArray> relative = XlsxParts::RelativeTargets(package);
    const QByteArray repacked = relative.isEmpty() ? QByteArray() : package.Repacked(relative);
    TOrcusFactory factory(cells);
    try {
        orcus::orcus_xlsx loader(&factory);
        if (repacked.isEmpty())
            loader.read_file(QFile::encodeName(path).toStdString());
        else
            loader.read_stream(std::string_view(repacked.constData(), size_t(repacked.size())));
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
