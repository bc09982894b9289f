#include "formats/export/XmlText.h"

namespace {

bool IsControl(char16_t u) {
    return u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
}

// Whether the code unit at i cannot stand in XML; a surrogate is fine only as one half of a whole pair.
bool IsForbidden(const QString& text, qsizetype i) {
    const char16_t u = text.at(i).unicode();
    if (IsControl(u) || u == 0xFFFE || u == 0xFFFF)
        return true;
    if (QChar::isHighSurrogate(u))
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (QChar::isLowSurrogate(u))
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

} // namespace

QString XmlText::Clean(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && !IsForbidden(text, i))
        ++i;
    if (i == text.size())
        return text;
    QString clean = text;
    for (; i < text.size(); ++i)
        if (IsForbidden(text, i))
            clean[i] = IsControl(text.at(i).unicode()) ? QChar(u' ') : QChar(QChar::ReplacementCharacter);
    return clean;
}

void XmlText::AppendEscaped(QByteArray& out, const QString& text, bool apostrophe) {
    const QByteArray bytes = text.toUtf8();
    const char* run = bytes.constData();
    const char* const end = run + bytes.size();
    // Runs without a character to escape go out in one piece.
    for (const char* at = run; at != end; ++at) {
        const char* entity = nullptr;
        switch (*at) {
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '&':
            entity = "&amp;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '\'':
            entity = apostrophe ? "&#39;" : nullptr;
            break;
        default:
            break;
        }
        if (!entity)
            continue;
        out.append(run, at - run);
        out += entity;
        run = at + 1;
    }
    out.append(run, end - run);
}
