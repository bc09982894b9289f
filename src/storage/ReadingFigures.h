#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <array>
#include <optional>

// An author and how many journal entries with an end date name their books.
struct TAuthorCount {
    QString Name;
    int Entries = 0;

    bool operator==(const TAuthorCount&) const = default;
};

// A journal entry begun and not finished.
struct TOpenEntry {
    QString Title;
    QString Author;
    // Julian day number, as stored.
    double StartDate = 0;

    bool operator==(const TOpenEntry&) const = default;
};

// What the journal says about the reader's reading. Every journal entry lands in exactly one of three places:
// finished (a usable end date), in progress (a usable start date and no end date) or undated (neither), so the
// three add up to the journal's size.
struct TReadingFigures {
    using MonthCounts = std::array<int, 12>;

    // Finished entries by year of the end date, January first.
    QMap<int, MonthCounts> Finished;
    int InProgress = 0;
    int Undated = 0;
    // Whole calendar days from start to end, and how many entries took that long.
    QMap<int, int> Pace;
    // The authors with the most finished entries, most first.
    QList<TAuthorCount> TopAuthors;
    // Those in progress begun last, latest first.
    QList<TOpenEntry> Reading;
    // Pages of the finished entries by year of the end, counting only books whose pages are known; a year without
    // any is absent.
    QMap<int, int> Pages;

    int FinishedTotal() const;
    int FinishedIn(int year) const;
    MonthCounts MonthsOf(int year) const;
    // Every year from the first to the last with a finished entry and its count; the years between without one
    // are there with 0, so that a chart shows them as gaps. Empty when nothing was finished.
    QList<std::pair<int, int>> Years() const;
    // The years that have finished entries, latest first.
    QList<int> YearsWithEntries() const;
    // The median of Pace; the mean of the two middle values when their number is even.
    std::optional<double> MedianDays() const;
};
