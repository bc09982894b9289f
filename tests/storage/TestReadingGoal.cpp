/*
 * Checks TReadingGoal against fixed calendar days. The expected count is the goal scaled by the
 * day of the year over the year's length and rounded down. The pace text compares the finished
 * count with that expected count, but reaching the goal overrides it. Books picks the Russian
 * plural form of the word used in these texts.
 */
#include "TestRegistry.h"
#include "storage/ReadingGoal.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A yearly goal against the calendar at several days of the year.
class TestReadingGoal : public QObject {
    Q_OBJECT

private slots:
    void standing_data() {
        QTest::addColumn<int>("goal");
        QTest::addColumn<int>("finished");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("pace");

        // On day 1 the expected count is 50 * 1 / 365 = 0.14, rounded down to 0.
        QTest::newRow("1 January, nothing yet") << 50 << 0 << QDate(2026, 1, 1) << 0 << u"Точно по графику"_s;
        QTest::newRow("1 January, one read") << 50 << 1 << QDate(2026, 1, 1) << 0 << u"Опережение графика: 1 книга"_s;
        // Day 182 of 365: 50 * 182 / 365 = 24.9.
        QTest::newRow("1 July, behind") << 50 << 22 << QDate(2026, 7, 1) << 24 << u"Отставание от графика: 2 книги"_s;
        QTest::newRow("1 July, ahead by five")
            << 50 << 29 << QDate(2026, 7, 1) << 24 << u"Опережение графика: 5 книг"_s;
        // Day 183 of 366 in a leap year is exactly half.
        QTest::newRow("leap year, 1 July") << 50 << 25 << QDate(2024, 7, 1) << 25 << u"Точно по графику"_s;
        // On day 365 the whole goal is expected, and 50 − 39 = 11 takes the third plural form.
        QTest::newRow("31 December, short")
            << 50 << 39 << QDate(2026, 12, 31) << 50 << u"Отставание от графика: 11 книг"_s;
        // Day 60 gives 12 * 60 / 365 = 1.97, kept as 1. Being 11 ahead still gives way to the goal
        // being reached.
        QTest::newRow("goal reached early") << 12 << 12 << QDate(2026, 3, 1) << 1 << u"Цель достигнута"_s;
        QTest::newRow("beyond the goal") << 12 << 20 << QDate(2026, 12, 31) << 12 << u"Цель достигнута"_s;
        // Day 79 gives 100 * 79 / 365 = 21.6, rounded down to 21, and 21 takes the same form as 1.
        QTest::newRow("behind by 21") << 100 << 0 << QDate(2026, 3, 20) << 21 << u"Отставание от графика: 21 книга"_s;
    }

    void standing() {
        QFETCH(int, goal);
        QFETCH(int, finished);
        QFETCH(QDate, today);
        const TReadingGoal standing(goal, finished, today);
        QTEST(standing.Expected(), "expected");
        QTEST(standing.PaceText(), "pace");
        // CountText is checked for every row, whatever the pace.
        QCOMPARE(standing.CountText(), u"%1 из %2"_s.arg(finished).arg(goal));
    }

    void books_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("word");
        // Numbers ending in 1 take the first form, and those ending in 2 to 4 take the second. Any
        // that ends in 11 to 14, as 11, 14 and 111 do, takes the third, like 0 and 5.
        for (const auto& [n, word] : std::initializer_list<std::pair<int, const char*>>{{1, "книга"},
                                                                                        {2, "книги"},
                                                                                        {4, "книги"},
                                                                                        {5, "книг"},
                                                                                        {11, "книг"},
                                                                                        {14, "книг"},
                                                                                        {21, "книга"},
                                                                                        {22, "книги"},
                                                                                        {111, "книг"},
                                                                                        {0, "книг"}})
            QTest::addRow("%d", n) << n << QString::fromUtf8(word);
    }

    void books() {
        QFETCH(int, n);
        QTEST(TReadingGoal::Books(n), "word");
    }
};

TOMELOG_REGISTER_TEST(TestReadingGoal)
#include "TestReadingGoal.moc"
