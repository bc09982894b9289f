#pragma once

#include <QtGlobal>
#include <vector>

// A LIKE pattern read once and matched against many texts with TextFold's rule: "%" matches any run of characters,
// "_" any one character, the escape character (when given) makes the next character plain, every other character
// matches its folded self. Texts that are no UTF-8 are matched byte by stray byte, so they never match a letter.
class TFoldedPattern {
public:
    // noEscape: the pattern has no escape character.
    static constexpr char32_t NoEscape = 0xFFFFFFFF;

    TFoldedPattern(const char* pattern, qsizetype bytes, char32_t escape = NoEscape);

    bool Matches(const char* text, qsizetype bytes) const;
    char32_t Escape() const { return FEscape; }

private:
    static constexpr char32_t AnyRun = 0xFFFFFFFE;
    static constexpr char32_t AnyOne = 0xFFFFFFFD;

    bool MatchUnits(const char32_t* text, std::size_t length) const;
    bool MatchesPlainRun(const char32_t* text, std::size_t length) const;

    std::vector<char32_t> FUnits;
    char32_t FEscape;
    // An escape at the very end leaves nothing to make plain: such a pattern matches nothing.
    bool FMatchesNothing = false;
    // "%run%" with no other wildcard, the shape every filter of the program writes: a plain substring search.
    bool FPlainRun = false;
};
