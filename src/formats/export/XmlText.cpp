#include "formats/export/XmlText.h"

#include <QStringEncoder>
#include <algorithm>
#include <cstring>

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

namespace {

constexpr quint64 HighBits = 0x8080808080808080;
constexpr quint64 Ones = 0x0101010101010101;

// Whether all eight bytes are 0x20..0x7F: no high bit, and each byte with its high bit set stays at 0x80 or more
// after 0x20 is taken from it (no borrow crosses bytes, as each is at least 0x80 then).
bool IsPrintableAscii(quint64 word) {
    constexpr quint64 Blanks = 0x2020202020202020;
    return (word & HighBits) == 0 && (((word | HighBits) - Blanks) & HighBits) == HighBits;
}

quint64 Word(const uchar* bytes) {
    quint64 word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

bool IsPrintableAscii(const uchar* bytes) {
    return IsPrintableAscii(Word(bytes));
}

// Whether one of the eight bytes is c (exact: a borrow only runs on from a byte that matched).
bool HasByte(quint64 word, uchar c) {
    const quint64 bits = word ^ (Ones * c);
    return ((bits - Ones) & ~bits & HighBits) != 0;
}

// Eight printable ASCII characters none of which markup must escape.
bool IsPlainMarkupFree(quint64 word, bool apostrophe) {
    return IsPrintableAscii(word) && !HasByte(word, '<') && !HasByte(word, '>') && !HasByte(word, '&') &&
           !HasByte(word, '"') && !(apostrophe && HasByte(word, '\''));
}

// The length of the three- or four-byte sequence at at when it is a character every writer may copy as it is,
// 0 otherwise. Overlong forms, surrogates and code points past Unicode are no UTF-8; noncharacters and the byte
// order mark are left to the careful path, which knows what to make of them.
int LongSequence(const uchar* at, const uchar* end) {
    const uchar lead = *at;
    const int length = lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || end - at < length)
        return 0;
    char32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (at[i] & 0x3F);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF) || (code & 0xFFFE) == 0xFFFE || (code >= 0xFDD0 && code <= 0xFDEF) ||
        code == 0xFEFF)
        return 0;
    return length;
}

bool IsTwoByteSequence(const uchar* at, const uchar* end) {
    return *at >= 0xC2 && *at <= 0xDF && end - at >= 2 && (at[1] & 0xC0) == 0x80;
}

} // namespace

bool XmlText::IsPlainUtf8(QByteArrayView bytes, qsizetype& units) {
    const auto* at = reinterpret_cast<const uchar*>(bytes.data());
    const auto* const end = at + bytes.size();
    qsizetype count = 0;
    while (at != end) {
        const uchar lead = *at;
        if (lead < 0x80) {
            if (lead < 0x20)
                return false;
            ++at;
            ++count;
            // Eight characters at a time while they are printable ASCII, as many of a library's texts are.
            while (end - at >= 8 && IsPrintableAscii(at)) {
                at += 8;
                count += 8;
            }
            continue;
        }
        // Two bytes hold U+0080..U+07FF (Cyrillic among them), none of which needs a closer look.
        if (IsTwoByteSequence(at, end)) {
            at += 2;
            ++count;
            continue;
        }
        const int length = LongSequence(at, end);
        if (length == 0)
            return false;
        count += length == 4 ? 2 : 1;
        at += length;
    }
    units = count;
    return true;
}

void XmlText::AppendEscapedUtf8(QByteArray& out, QByteArrayView bytes, bool apostrophe) {
    AppendEscapedBytes(out, bytes, apostrophe);
}

namespace {

// An entity's bytes put at out; the end of them.
char* PutEntity(char* out, const char* entity, size_t length) {
    std::memcpy(out, entity, length);
    return out + length;
}

} // namespace

char* XmlText::EscapePlainUtf8(QByteArrayView bytes, char* out, bool apostrophe) {
    const auto* at = reinterpret_cast<const uchar*>(bytes.data());
    const auto* const end = at + bytes.size();
    while (at != end) {
        // Eight bytes at a time while they need nothing but copying, as most of a library's Latin texts.
        while (end - at >= 8 && IsPlainMarkupFree(Word(at), apostrophe)) {
            std::memcpy(out, at, 8);
            at += 8;
            out += 8;
        }
        if (at == end)
            break;
        const uchar lead = *at;
        if (lead >= 0x20 && lead < 0x80) {
            switch (lead) {
            case '<':
                out = PutEntity(out, "&lt;", 4);
                break;
            case '>':
                out = PutEntity(out, "&gt;", 4);
                break;
            case '&':
                out = PutEntity(out, "&amp;", 5);
                break;
            case '"':
                out = PutEntity(out, "&quot;", 6);
                break;
            case '\'':
                out = apostrophe ? PutEntity(out, "&#39;", 5) : PutEntity(out, "'", 1);
                break;
            default:
                *out++ = char(lead);
            }
            ++at;
            continue;
        }
        if (IsTwoByteSequence(at, end)) {
            out[0] = char(at[0]);
            out[1] = char(at[1]);
            out += 2;
            at += 2;
            continue;
        }
        const int length = LongSequence(at, end);
        if (length == 0)
            return nullptr;
        std::memcpy(out, at, size_t(length));
        out += length;
        at += length;
    }
    return out;
}

namespace {

// Whether one of the eight bytes is <, >, & or ": setting one bit folds < onto > and " onto &, and no other
// byte onto either. Letters of any script pass eight at a time.
bool HasMarkup(const char* bytes) {
    const quint64 word = Word(reinterpret_cast<const uchar*>(bytes));
    return HasByte(word | (Ones * 0x02), '>') || HasByte(word | (Ones * 0x04), '&');
}

char* PutEscapedByte(char* out, char c) {
    const char* entity = Entity(c, false);
    if (!entity) {
        *out = c;
        return out + 1;
    }
    return PutEntity(out, entity, std::strlen(entity));
}

} // namespace

char* XmlText::PutEscapedUtf8(QByteArrayView bytes, char* out) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (end - at >= 8) {
        if (!HasMarkup(at)) {
            std::memcpy(out, at, 8);
            out += 8;
            at += 8;
            continue;
        }
        for (const char* const stop = at + 8; at != stop; ++at)
            out = PutEscapedByte(out, *at);
    }
    for (; at != end; ++at)
        out = PutEscapedByte(out, *at);
    return out;
}
