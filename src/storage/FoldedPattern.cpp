/*
 * Compiles a LIKE pattern into folded characters plus two wildcard markers, then matches texts
 * folded into the same units. The constructor collapses "%" runs, flags a trailing escape and
 * spots the "%run%" shape. Matches folds each text into a per-thread buffer and passes it to a
 * substring search for that shape, or to the backtracking matcher otherwise.
 */
#include "storage/FoldedPattern.h"

#include "storage/TextFold.h"

#include <algorithm>

TFoldedPattern::TFoldedPattern(const char* pattern, qsizetype bytes, char32_t escape) : FEscape(escape) {
    const auto* p = reinterpret_cast<const unsigned char*>(pattern);
    const auto* end = p + bytes;
    FUnits.reserve(std::size_t(bytes));
    while (p < end) {
        const char32_t c = TextFold::ReadUtf8(p, end);
        // The escape is tested before "%" and "_", so an escaped "%" or "_" is stored as a plain
        // folded character.
        if (c == escape) {
            if (p == end) {
                FMatchesNothing = true;
                break;
            }
            FUnits.push_back(TextFold::Fold(TextFold::ReadUtf8(p, end)));
        } else if (c == U'%') {
            // Runs of "%" mean no more than one.
            if (FUnits.empty() || FUnits.back() != AnyRun)
                FUnits.push_back(AnyRun);
        } else if (c == U'_') {
            FUnits.push_back(AnyOne);
        } else {
            FUnits.push_back(TextFold::Fold(c));
        }
    }
    // Example: "%ab%" gives AnyRun, a, b, AnyRun, a plain run; "%a_b%" holds AnyOne inside, so it
    // is not.
    if (FUnits.size() >= 2 && FUnits.front() == AnyRun && FUnits.back() == AnyRun)
        FPlainRun =
            std::none_of(FUnits.begin() + 1, FUnits.end() - 1, [](char32_t u) { return u == AnyRun || u == AnyOne; });
}

bool TFoldedPattern::Matches(const char* text, qsizetype bytes) const {
    if (FMatchesNothing)
        return false;
    // One buffer for every call: a filter runs the match once for each row of the table.
    thread_local std::vector<char32_t> units;
    // Each unit takes at least one byte of the text, so a buffer of the text's byte count is
    // enough; it only grows.
    if (units.size() < std::size_t(bytes))
        units.resize(std::size_t(bytes));
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + bytes;
    std::size_t length = 0;
    while (p < end) {
        if (*p < 0x80) {
            const unsigned char b = *p++;
            units[length++] = TextFold::FoldAscii(b);
        } else {
            units[length++] = TextFold::Fold(TextFold::ReadUtf8(p, end));
        }
    }
    return FPlainRun ? MatchesPlainRun(units.data(), length) : MatchUnits(units.data(), length);
}

bool TFoldedPattern::MatchesPlainRun(const char32_t* text, std::size_t length) const {
    const auto first = FUnits.begin() + 1;
    const auto last = FUnits.end() - 1;
    return std::search(text, text + length, first, last) != text + length || first == last;
}

bool TFoldedPattern::MatchUnits(const char32_t* text, std::size_t length) const {
    // Greedy matching that goes back only to the last "%": time grows with text times pattern, never exponentially.
    const std::size_t count = FUnits.size();
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t runAt = count;
    std::size_t runText = 0;
    // Example: a, AnyRun, c against "abc": a matches; "%" is noted at text 1; c fails on b, so the
    // run absorbs b; c is retried at text 2 and matches.
    while (t < length) {
        if (p < count && FUnits[p] == AnyRun) {
            runAt = p++;
            runText = t;
        } else if (p < count && (FUnits[p] == AnyOne || FUnits[p] == text[t])) {
            ++p;
            ++t;
        } else if (runAt != count) {
            p = runAt + 1;
            t = ++runText;
        } else {
            return false;
        }
    }
    // Trailing "%" units match the empty rest; an empty pattern matches only an empty text.
    while (p < count && FUnits[p] == AnyRun)
        ++p;
    return p == count;
}
