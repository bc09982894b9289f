/*
 * Builds each shared string item from the tokens that stream past: the characters of its <t> runs
 * are joined in FText, those inside a phonetic run left out, and the whole item goes to the cells
 * when </si> closes it.
 */
#include "formats/spreadsheet/XlsxSharedStrings.h"

#include "formats/spreadsheet/SheetCells.h"

#include <QXmlStreamReader>

void TXlsxSharedStrings::Feed(const QXmlStreamReader& xml) {
    if (xml.isStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1StringView("si")) {
            FInItem = true;
            FInPhonetic = 0;
            FText.Clear();
        } else if (FInItem && name == QLatin1StringView("rPh")) {
            ++FInPhonetic;
        } else if (FInItem && !FInPhonetic && name == QLatin1StringView("t")) {
            FInT = true;
        }
    } else if (xml.isEndElement()) {
        const QStringView name = xml.name();
        if (FInItem && name == QLatin1StringView("si")) {
            // Each closed <si> adds exactly one entry, an empty one too, so later items keep their
            // order; text past the bound goes on as raw bytes instead.
            if (FText.IsOverlong()) {
                FCells.AddOverlongText(FText.Bytes());
            } else {
                const QByteArray utf8 = FText.Text().toUtf8();
                FCells.AddSharedText(std::string_view(utf8.constData(), size_t(utf8.size())));
            }
            FInItem = false;
            FInT = false;
            FText.Clear();
        } else if (FInPhonetic && name == QLatin1StringView("rPh")) {
            --FInPhonetic;
        } else if (name == QLatin1StringView("t")) {
            FInT = false;
        }
    } else if (FInT && xml.isCharacters()) {
        FText.Append(xml.text());
    }
}
