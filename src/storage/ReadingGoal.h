#pragma once

#include <QDate>
#include <QString>

// How a yearly reading goal stands on a given day: the books finished against the goal, and against the share of
// the goal the calendar has reached by the end of that day.
class TReadingGoal {
public:
    TReadingGoal(int goal, int finished, QDate today);

    int Goal() const { return FGoal; }
    int Finished() const { return FFinished; }
    // Books a steady reader would have finished by the end of today, rounded down.
    int Expected() const { return FExpected; }
    // Finished minus expected: above zero ahead of the calendar, below behind.
    int Ahead() const { return FFinished - FExpected; }
    // "31 из 50".
    QString CountText() const;
    // Where the reader stands against the calendar, in words.
    QString PaceText() const;

    // "книга", "книги" or "книг" after n.
    static QString Books(int n);

private:
    int FGoal;
    int FFinished;
    int FExpected;
};
