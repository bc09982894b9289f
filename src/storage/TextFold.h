#pragma once

#include <QString>
#include <array>

// The one rule by which the program compares text as a reader does: the case of every alphabet is ignored (simple
// case folding, one code point for one) and "ё" counts as "е". The database's lower() and LIKE and the boxes that
// complete or look up names on the Qt side all fold through here, so they never disagree.
namespace TextFold {

// Code units of text that is no UTF-8: each stray byte stands for itself, above every code point, so it equals
// only the same byte and never a letter.
constexpr char32_t StrayByteBase = 0x110000;

char32_t FoldOther(char32_t c);

// Letters below U+0800 (Latin, Greek, Cyrillic and the other two-byte scripts) fold through a table built once, so
// a Russian text folds without a call into Qt's tables.
constexpr char32_t TwoByteLimit = 0x800;
extern const std::array<char32_t, TwoByteLimit> TwoByteFold;

inline unsigned char FoldAscii(unsigned char b) {
    return unsigned(b - 'A') < 26u ? b + 32 : b;
}

inline char32_t Fold(char32_t c) {
    if (c < 0x80)
        return FoldAscii(static_cast<unsigned char>(c));
    return c < TwoByteLimit ? TwoByteFold[c] : FoldOther(c);
}

// Reads one code point from p (advancing it); a byte that does not begin a well-formed sequence (overlong,
// surrogate, beyond U+10FFFF, cut short) is read alone as StrayByteBase + byte.
inline char32_t ReadUtf8(const unsigned char*& p, const unsigned char* end) {
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    const auto stray = [&] { return StrayByteBase + b; };
    const auto next = [&](const unsigned char* at) { return at < end && (*at & 0xC0) == 0x80; };
    if (b >= 0xC2 && b <= 0xDF) {
        if (!next(p))
            return stray();
        return (char32_t(b & 0x1F) << 6) | (*p++ & 0x3F);
    }
    if (b >= 0xE0 && b <= 0xEF) {
        if (!next(p) || !next(p + 1))
            return stray();
        const char32_t c = (char32_t(b & 0x0F) << 12) | (char32_t(p[0] & 0x3F) << 6) | (p[1] & 0x3F);
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
            return stray();
        p += 2;
        return c;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (!next(p) || !next(p + 1) || !next(p + 2))
            return stray();
        const char32_t c =
            (char32_t(b & 0x07) << 18) | (char32_t(p[0] & 0x3F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        if (c < 0x10000 || c > 0x10FFFF)
            return stray();
        p += 3;
        return c;
    }
    return stray();
}

// Writes c as UTF-8 (a stray byte as itself) at out and returns the end; at most four bytes.
char* WriteUtf8(char32_t c, char* out);

// The folded text of bytes UTF-8 bytes at text, written at out, which has room for FoldedUtf8Room(bytes); returns
// the number of bytes written. Stray bytes are copied unchanged.
qsizetype FoldUtf8(const char* text, qsizetype bytes, char* out);
// Folding never makes a text longer than half as long again (a two-byte letter may fold to a three-byte one).
constexpr qsizetype FoldedUtf8Room(qsizetype bytes) {
    return bytes + bytes / 2 + 1;
}

// The folded form of a Qt string; an unpaired surrogate stays as it is.
QString Fold(const QString& text);
// Whether text begins with prefix once both are folded; compares no further than the prefix reaches.
bool StartsWith(QStringView text, QStringView prefix);

} // namespace TextFold
