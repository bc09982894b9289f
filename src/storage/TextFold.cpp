/*
 * Case-folds text so that ё and е count as the same letter. FoldByQt applies Qt's case folding,
 * then maps ё to е. TwoByteFold caches that result for every code point below TwoByteLimit, once,
 * at static initialization, and FoldOther covers the rest. FoldUtf8 folds UTF-8 into a caller's
 * buffer, while Fold and StartsWith work on UTF-16 code points. Stray bytes travel as code points
 * at or above StrayByteBase and are written back as the single byte c - StrayByteBase.
 */
#include "storage/TextFold.h"

#include <QChar>
#include <array>

namespace {

constexpr char32_t SmallYo = 0x0451;
constexpr char32_t SmallIe = 0x0435;

char32_t FoldByQt(char32_t c) {
    const char32_t folded = QChar::toCaseFolded(c);
    // Qt folds Ё to ё first, so this one mapping makes Ё, ё, Е and е all equal.
    return folded == SmallYo ? SmallIe : folded;
}

} // namespace

namespace TextFold {

const std::array<char32_t, TwoByteLimit> TwoByteFold = [] {
    std::array<char32_t, TwoByteLimit> table{};
    for (char32_t c = 0; c < TwoByteLimit; ++c)
        table[c] = FoldByQt(c);
    return table;
}();

char32_t FoldOther(char32_t c) {
    if (c < TwoByteLimit)
        return TwoByteFold[c];
    // Stray-byte values are not real code points and must not reach Qt; they fold to themselves.
    if (c >= StrayByteBase)
        return c;
    return FoldByQt(c);
}

// For example, е (0x435) is below 0x800, so it becomes 0xC0|0x10 = 0xD0, then 0x80|0x35 = 0xB5.
char* WriteUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < StrayByteBase) {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(c - StrayByteBase);
    }
    return out;
}

qsizetype FoldUtf8(const char* text, qsizetype bytes, char* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + bytes;
    char* const start = out;
    while (p < end) {
        if (*p < 0x80) {
            const unsigned char b = *p++;
            *out++ = char(FoldAscii(b));
            continue;
        }
        const unsigned char* at = p;
        const char32_t c = ReadUtf8(p, end);
        const char32_t folded = Fold(c);
        // Comparing the code points, not the bytes, means a sequence that folds to itself keeps
        // its exact original bytes.
        if (folded == c) {
            // Unchanged letters (and stray bytes) are copied as they came.
            while (at < p)
                *out++ = char(*at++);
        } else {
            out = WriteUtf8(folded, out);
        }
    }
    // The number of bytes written to out.
    return out - start;
}

namespace {
// One code point from p, advancing it; an unpaired surrogate is read alone.
char32_t ReadUtf16(const QChar*& p, const QChar* end) {
    if (p->isHighSurrogate() && p + 1 < end && p[1].isLowSurrogate()) {
        const char32_t c = QChar::surrogateToUcs4(*p, p[1]);
        p += 2;
        return c;
    }
    return (p++)->unicode();
}
} // namespace

bool StartsWith(QStringView text, QStringView prefix) {
    const QChar* t = text.data();
    const QChar* tEnd = t + text.size();
    const QChar* p = prefix.data();
    const QChar* pEnd = p + prefix.size();
    while (p < pEnd) {
        // Each side is folded one code point at a time, and a surrogate pair counts as one. A text
        // shorter than the prefix fails. An empty prefix always matches.
        if (t == tEnd || Fold(ReadUtf16(t, tEnd)) != Fold(ReadUtf16(p, pEnd)))
            return false;
    }
    return true;
}

QString Fold(const QString& text) {
    QString result;
    // The size is only a hint: a folded code point may need a surrogate pair where the original
    // did not.
    result.reserve(text.size());
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p < end) {
        const char32_t folded = Fold(ReadUtf16(p, end));
        if (QChar::requiresSurrogates(folded)) {
            result += QChar(QChar::highSurrogate(folded));
            result += QChar(QChar::lowSurrogate(folded));
        } else {
            result += QChar(char16_t(folded));
        }
    }
    return result;
}

} // namespace TextFold
