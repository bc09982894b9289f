#pragma once

#include <QList>
#include <QString>
#include <random>

// Every choice of a monkey run comes from here, so a seed replays the same run.
class TMonkeyRandom {
public:
    explicit TMonkeyRandom(quint64 seed) : FEngine(seed) {}

    // 0 .. count-1; count must be positive.
    int Below(int count);
    bool Chance(double probability);
    template <typename T> const T& Pick(const QList<T>& items) { return items.at(Below(int(items.size()))); }

    // What a user might type or paste: Russian and Latin words, ё, digits, quotes and SQL wildcards, blanks, now
    // and then a line break; a paste now and then also a run of thousands of letters, which nobody types.
    QString Text(bool pasted = false);
    QString Word();

private:
    std::mt19937_64 FEngine;
};
