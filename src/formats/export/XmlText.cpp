#include "formats/export/XmlText.h"

#include <QStringEncoder>
#include <algorithm>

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

namespace {

const char* Entity(char c, bool apostrophe) {
    switch (c) {
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '&':
        return "&amp;";
    case '"':
        return "&quot;";
    case '\'':
        return apostrophe ? "&#39;" : nullptr;
    default:
        return nullptr;
    }
}

// Runs without a character to escape go out in one piece.
void AppendEscapedBytes(QByteArray& out, QByteArrayView bytes, bool apostrophe) {
    const char* run = bytes.data();
    const char* const end = run + bytes.size();
    for (const char* at = run; at != end; ++at) {
        const char* entity = Entity(*at, apostrophe);
        if (!entity)
            continue;
        out.append(run, at - run);
        out += entity;
        run = at + 1;
    }
    out.append(run, end - run);
}

} // namespace

void XmlText::AppendEscaped(QByteArray& out, const QString& text, bool apostrophe) {
    // Encoded straight onto the end of out, as most texts need no escape: no UTF-8 copy of every cell on the way.
    // A clean text has whole surrogate pairs only, so this gives the bytes toUtf8 gives.
    const qsizetype start = out.size();
    out.resize(start + 3 * text.size());
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    out.truncate(utf8.appendToBuffer(out.data() + start, text) - out.constData());
    const char* const end = out.constData() + out.size();
    if (std::none_of(out.constData() + start, end, [apostrophe](char c) { return Entity(c, apostrophe); }))
        return;
    const QByteArray bytes = out.mid(start);
    out.truncate(start);
    AppendEscapedBytes(out, bytes, apostrophe);
}
