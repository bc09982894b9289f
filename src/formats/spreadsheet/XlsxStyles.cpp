/*
 * Gathers the written number format codes by identifier and, in order, the number format each cell
 * format under <cellXfs> names; Kinds then turns every cell format into a kind, at the position of
 * the number cells name it by. Both collections stop growing at MaxFormats.
 */
#include "formats/spreadsheet/XlsxStyles.h"

#include <QXmlStreamReader>

namespace {

// Excel keeps at most 64,000 cell formats; past that a styles part only costs memory, and a cell that names a
// format beyond them reads as a plain number.
constexpr size_t MaxFormats = 65536;

} // namespace

void TXlsxStyles::Feed(const QXmlStreamReader& xml) {
    if (xml.isStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1StringView("numFmts")) {
            FInNumberFormats = true;
        } else if (FInNumberFormats && name == QLatin1StringView("numFmt") && size_t(FCodes.size()) < MaxFormats) {
            const QXmlStreamAttributes attributes = xml.attributes();
            // A missing numFmtId reads as 0; a repeated identifier keeps the last code.
            FCodes.insert(attributes.value(QLatin1StringView("numFmtId")).toInt(),
                          attributes.value(QLatin1StringView("formatCode")).toString());
        } else if (name == QLatin1StringView("cellXfs")) {
            FInCellFormats = true;
        } else if (FInCellFormats && name == QLatin1StringView("xf") && FFormats.size() < MaxFormats) {
            FFormats.push_back(xml.attributes().value(QLatin1StringView("numFmtId")).toInt());
        }
    } else if (xml.isEndElement()) {
        // Leaving the section ends it, so an <xf> under another section is not counted as a cell
        // format.
        if (xml.name() == QLatin1StringView("cellXfs"))
            FInCellFormats = false;
        else if (xml.name() == QLatin1StringView("numFmts"))
            FInNumberFormats = false;
    }
}

std::vector<NumberFormat::TKind> TXlsxStyles::Kinds() const {
    std::vector<NumberFormat::TKind> kinds;
    kinds.reserve(FFormats.size());
    for (const int id : FFormats) {
        const auto code = FCodes.constFind(id);
        // A written code wins over the built-in meaning of the same identifier.
        kinds.push_back(code != FCodes.constEnd() ? NumberFormat::CodeKind(*code) : NumberFormat::BuiltinKind(id));
    }
    return kinds;
}
