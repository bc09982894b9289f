#include "TestRegistry.h"

#include "storage/DayTable.h"

#include <QTest>
#include <cmath>
#include <limits>

// Values kept by day for the writers: each day finds its own value however many days came before it (the table
// grows on the way), a day never added finds nothing, and past the bound new days are refused while the days
// already kept are still found.
class TestDayTable : public QObject {
    Q_OBJECT
private slots:
    void everyDayFindsItsValue_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("step");
        QTest::newRow("one day") << 1 << 1.0;
        QTest::newRow("days at midnight, past one growth") << 600 << 1.0;
        QTest::newRow("days at noon, many growths") << 20000 << 1.0;
        QTest::newRow("fractions of one day") << 5000 << 1.0 / 1024;
        QTest::newRow("more days than are kept") << int(TDayTable<int>::MaxKept) + 10 << 1.0;
    }

    void everyDayFindsItsValue() {
        QFETCH(int, days);
        QFETCH(double, step);
        TDayTable<int> table;
        const double first = 2415018.5;
        const int kept = std::min(days, int(TDayTable<int>::MaxKept));
        for (int i = 0; i < days; ++i) {
            const int* added = table.Add(first + i * step, i);
            QCOMPARE(added != nullptr, i < kept);
            if (added)
                QCOMPARE(*added, i);
        }
        QCOMPARE(table.Size(), size_t(kept));
        for (int i = 0; i < days; ++i) {
            const int* found = table.Find(first + i * step);
            QCOMPARE(found != nullptr, i < kept);
            if (found)
                QCOMPARE(*found, i);
        }
        // Adding a day again keeps its first value.
        QCOMPARE(*table.Add(first, -1), 0);
        QVERIFY(!table.Find(first - 1));
        QVERIFY(!table.Find(first + step / 2));
    }

    void oddValuesAreDaysOfTheirOwn() {
        TDayTable<int> table;
        QVERIFY(!table.Find(0));
        const double odd[] = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 1e300};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(*table.Add(odd[i], i), i);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(*table.Find(odd[i]), i);
    }
};

TOMELOG_REGISTER_TEST(TestDayTable)
#include "TestDayTable.moc"
