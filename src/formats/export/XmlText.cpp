#include "formats/export/XmlText.h"

#include <algorithm>

namespace {
bool IsForbidden(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
}
} // namespace

QString XmlText::Clean(const QString& text) {
    if (std::none_of(text.begin(), text.end(), IsForbidden))
        return text;
    QString clean = text;
    for (QChar& c : clean)
        if (IsForbidden(c))
            c = QLatin1Char(' ');
    return clean;
}
