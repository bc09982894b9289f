#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "storage/Records.h"

// One reading of a book as a reading service exported it; an invalid date is a date not given.
struct TrackerReadingRec {
    QDate Start;
    QDate End;
};

// A book put on a named list (a shelf or status of the service) on a day.
struct TrackerPlanRec {
    QString List;
    QDate Added;
};

// One row of a reading service's export: the book, its first author (empty surname: none), what the reader said
// of it, the book's details, and the readings and plans the row gives. Line is the row's line in the file, for the
// summary.
struct TrackerBookRec {
    int Line = 0;
    QString Title;
    QString LName;
    QString FName;
    QString Rating;
    QString Comment;
    BookDetailsRec Details;
    QList<TrackerReadingRec> Readings;
    QList<TrackerPlanRec> Plans;
};
