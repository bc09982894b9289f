#include "storage/ReadingGoal.h"

#include <QLocale>

TReadingGoal::TReadingGoal(int goal, int finished, QDate today) : FGoal(goal), FFinished(finished) {
    // Whole books only: on 1 January a goal of 50 expects none yet, on 31 December all of it.
    FExpected = int(qint64(goal) * today.dayOfYear() / today.daysInYear());
}

QString TReadingGoal::CountText() const {
    // Grouped as the other figures of the window ("3 251 из 5 000").
    const QLocale locale;
    return QStringLiteral("%1 из %2").arg(locale.toString(FFinished), locale.toString(FGoal));
}

QString TReadingGoal::Books(int n) {
    const int lastTwo = n % 100;
    const int last = n % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return QStringLiteral("книг");
    if (last == 1)
        return QStringLiteral("книга");
    if (last >= 2 && last <= 4)
        return QStringLiteral("книги");
    return QStringLiteral("книг");
}

QString TReadingGoal::PaceText() const {
    if (FFinished >= FGoal)
        return QStringLiteral("Цель достигнута");
    const int ahead = Ahead();
    if (ahead == 0)
        return QStringLiteral("Точно по графику");
    if (ahead > 0)
        return QStringLiteral("Опережение графика: %1 %2").arg(QLocale().toString(ahead), Books(ahead));
    return QStringLiteral("Отставание от графика: %1 %2").arg(QLocale().toString(-ahead), Books(-ahead));
}
