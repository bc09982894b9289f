#include "TempDatabase.h"
#include "TestRegistry.h"
#include "storage/BookDetails.h"
#include "storage/DBOperations.h"
#include "storage/ReadingStats.h"
#include "storage/TomeDate.h"

#include <QTest>

using namespace Qt::StringLiterals;

using MonthCounts = TReadingFigures::MonthCounts;
Q_DECLARE_METATYPE(MonthCounts)
using DayCounts = QMap<int, int>;

namespace {

QString Day(int year, int month, int day) {
    return TTomeDate::DateToSQL(TTomeDate::FromQDate(QDate(year, month, day)));
}

const QString None = QStringLiteral("NULL");

} // namespace

// The reading figures over a small journal with re-reads, entries in progress, entries without dates, books read
// across New Year and around 29 February 2024, a gap of years, a date written with a time of day and a start
// typed after the end.
class TestReadingStats : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDb;
    TReadingFigures FFigures;
    int FNose = -1;

    void Entry(int book, const QString& start, const QString& end) { DBOperations::AddJournalEntry(book, start, end); }

    int Book(const QString& title, int author) { return DBOperations::AddBook({title, u""_s, u""_s, author}); }

    // 17 entries: 10 finished, 4 in progress, 3 without a usable date.
    void FillJournal() {
        using DBOperations::AddAuthor;
        const int tolstoy = AddAuthor({u"Толстой"_s, u"Лев"_s, u""_s});
        const int chekhov = AddAuthor({u"Чехов"_s, u"Антон"_s, u"Павлович"_s});
        const int gogol = AddAuthor({u"Гоголь"_s, u"Николай"_s, u""_s});
        const int pushkin = AddAuthor({u"Пушкин"_s, u"Александр"_s, u""_s});
        const int turgenev = AddAuthor({u"Тургенев"_s, u"Иван"_s, u""_s});
        const int dostoevsky = AddAuthor({u"Достоевский"_s, u"Фёдор"_s, u""_s});
        const int shchedrin = AddAuthor({u"Щедрин"_s, u""_s, u""_s});

        const int war = Book(u"Война и мир"_s, tolstoy);
        Entry(war, Day(2023, 12, 20), Day(2024, 1, 10));                             // across New Year: 21 days
        Entry(war, Day(2024, 2, 1), Day(2024, 2, 29));                               // read again, to the leap day: 28
        Entry(Book(u"Анна Каренина"_s, tolstoy), Day(2024, 2, 29), Day(2024, 3, 1)); // 1
        const int seagull = Book(u"Чайка"_s, chekhov);
        Entry(seagull, Day(2021, 5, 5), Day(2021, 5, 5));                    // the same day: 0
        Entry(seagull, None, Day(2024, 12, 31));                             // read again, no start: no pace
        Entry(Book(u"Шинель"_s, gogol), Day(2024, 12, 31), Day(2025, 1, 1)); // 1
        FNose = Book(u"Нос"_s, gogol);
        Entry(FNose, Day(2026, 11, 1), None);                                // in progress
        Entry(Book(u"Евгений Онегин"_s, pushkin), Day(2025, 6, 1), None);    // in progress
        Entry(Book(u"Капитанская дочка"_s, pushkin), Day(2024, 5, 5), None); // in progress
        Entry(Book(u"Пиковая дама"_s, pushkin), None, None);                 // no date
        const int lay = Book(u"Слово о полку Игореве"_s, -1);
        Entry(lay, None, None);                        // no date
        Entry(lay, Day(2019, 1, 15), Day(2019, 3, 1)); // read again, no author: 45
        const int fathers = Book(u"Отцы и дети"_s, turgenev);
        Entry(fathers, Day(2019, 7, 1), Day(2019, 6, 30));                   // start after end: finished, no pace
        Entry(Book(u"Записки охотника"_s, turgenev), Day(2020, 1, 1), None); // in progress
        // A text where a date belongs, as the SQL console can leave it: no date.
        FDb->DB().ExecuteDirect(
            QStringLiteral("INSERT INTO ReadList VALUES (%1, 'вчера', NULL)").arg(Book(u"Муму"_s, turgenev)));
        // Written by another program with times of day: 31 Dec 2023 16:48 to 1 Jan 2024 09:36, one calendar day.
        Entry(Book(u"Идиот"_s, dostoevsky), u"2460310.2"_s, u"2460310.9"_s);
        Entry(Book(u"Господа Головлёвы"_s, shchedrin), Day(2025, 3, 10), Day(2025, 3, 20)); // 10
        // Pages where known: a re-read counts its pages again, a book in progress not yet.
        const auto pages = [this](int book, int count) {
            BookDetailsRec details;
            details.Pages = count;
            BookDetails::Save(FDb->DB(), book, details);
        };
        pages(war, 1300);
        pages(FNose, 100);
        pages(DBOperations::FindBook({QStringLiteral("Шинель"), QString(), QString(), gogol}), 60);
        pages(DBOperations::FindBook({QStringLiteral("Идиот"), QString(), QString(), dostoevsky}), 640);
    }

private slots:
    void initTestCase() {
        FDb = std::make_unique<TTempDatabase>();
        FillJournal();
        FDb->DB().Commit();
        FFigures = ReadingStats::Read(FDb->DB());
    }

    void cleanupTestCase() { FDb.reset(); }

    void everyEntryIsCountedOnce() {
        QCOMPARE(FFigures.FinishedTotal(), 10);
        QCOMPARE(FFigures.InProgress, 4);
        QCOMPARE(FFigures.Undated, 3);
        QCOMPARE(FFigures.FinishedTotal() + FFigures.InProgress + FFigures.Undated, FDb->Count(u"ReadList"_s));
    }

    void perYear_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("finished");
        QTest::newRow("2019: no author, start after end") << 2019 << 2;
        QTest::newRow("2020: begun, not finished") << 2020 << 0;
        QTest::newRow("2021") << 2021 << 1;
        QTest::newRow("2022: no entry") << 2022 << 0;
        QTest::newRow("2023: begun only") << 2023 << 0;
        QTest::newRow("2024: re-read, leap day, New Year") << 2024 << 5;
        QTest::newRow("2025: from New Year's Eve") << 2025 << 2;
        QTest::newRow("2026: in progress only") << 2026 << 0;
    }

    void perYear() {
        QFETCH(int, year);
        QFETCH(int, finished);
        QCOMPARE(FFigures.FinishedIn(year), finished);
    }

    // The chart's years run from the first to the last finished one without leaving out the empty ones.
    void pagesPerYear() {
        const QMap<int, int> expected = {{2024, 2 * 1300 + 640}, {2025, 60}};
        QCOMPARE(FFigures.Pages, expected);
    }

    void yearsKeepTheGaps() {
        const QList<std::pair<int, int>> expected = {{2019, 2}, {2020, 0}, {2021, 1}, {2022, 0},
                                                     {2023, 0}, {2024, 5}, {2025, 2}};
        QCOMPARE(FFigures.Years(), expected);
        QCOMPARE(FFigures.YearsWithEntries(), QList<int>({2025, 2024, 2021, 2019}));
    }

    void perMonth_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<MonthCounts>("months");
        QTest::newRow("2019") << 2019 << MonthCounts{0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0};
        QTest::newRow("2024") << 2024 << MonthCounts{2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        QTest::newRow("2025") << 2025 << MonthCounts{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("2022, no entry") << 2022 << MonthCounts{};
    }

    void perMonth() {
        QFETCH(int, year);
        QFETCH(MonthCounts, months);
        QCOMPARE(FFigures.MonthsOf(year), months);
    }

    // Days 0, 1, 1, 1, 10, 21, 28 and 45: neither the reversed dates, nor the entry without a start, nor
    // the ones in progress count.
    void medianPace() {
        const QMap<int, int> pace = {{0, 1}, {1, 3}, {10, 1}, {21, 1}, {28, 1}, {45, 1}};
        QCOMPARE(FFigures.Pace, pace);
        QCOMPARE(FFigures.MedianDays(), std::optional<double>(5.5));
    }

    void topAuthors_data() {
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entries");
        // Re-reads count; the book without an author counts for nobody; equal counts go by name, so the sixth
        // author with one entry, Щедрин, is left out.
        QTest::newRow("re-read counts twice") << 0 << "Толстой Лев" << 3;
        QTest::newRow("patronymic, entry without start") << 1 << "Чехов Антон Павлович" << 2;
        QTest::newRow("tie, first by name") << 2 << "Гоголь Николай" << 1;
        QTest::newRow("time of day in the dates") << 3 << "Достоевский Фёдор" << 1;
        QTest::newRow("start after end") << 4 << "Тургенев Иван" << 1;
    }

    void topAuthors() {
        QFETCH(int, place);
        QFETCH(QString, name);
        QFETCH(int, entries);
        QCOMPARE(FFigures.TopAuthors.size(), ReadingStats::TopAuthorCount);
        QCOMPARE(FFigures.TopAuthors.at(place), (TAuthorCount{name, entries}));
    }

    // The latest begun of the four in progress; the oldest, from 2020, is left out.
    void readingNow() {
        const QList<TOpenEntry> expected = {
            {u"Нос"_s, u"Гоголь Николай"_s, Day(2026, 11, 1).toDouble()},
            {u"Евгений Онегин"_s, u"Пушкин Александр"_s, Day(2025, 6, 1).toDouble()},
            {u"Капитанская дочка"_s, u"Пушкин Александр"_s, Day(2024, 5, 5).toDouble()}};
        QCOMPARE(FFigures.Reading, expected);
    }

    // An entry added and not yet committed counts at the next reading: the figures are read afresh each time.
    void readAfresh() {
        Entry(FNose, Day(2026, 11, 1), Day(2026, 12, 1));
        const TReadingFigures again = ReadingStats::Read(FDb->DB());
        FDb->DB().Rollback();
        QCOMPARE(again.FinishedIn(2026), 1);
        QCOMPARE(again.MonthsOf(2026)[11], 1);
        QCOMPARE(again.Years().size(), 8);
        // Гоголь now ties with Чехов and comes first by name.
        QCOMPARE(again.TopAuthors.at(1), (TAuthorCount{u"Гоголь Николай"_s, 2}));
        QCOMPARE(again.TopAuthors.at(2), (TAuthorCount{u"Чехов Антон Павлович"_s, 2}));
    }

    void emptyJournal() {
        TTempDatabase empty;
        const TReadingFigures figures = ReadingStats::Read(empty.DB());
        QCOMPARE(figures.FinishedTotal(), 0);
        QCOMPARE(figures.InProgress, 0);
        QCOMPARE(figures.Undated, 0);
        QVERIFY(figures.Years().isEmpty());
        QVERIFY(!figures.MedianDays());
        QVERIFY(figures.TopAuthors.isEmpty());
        QVERIFY(figures.Reading.isEmpty());
    }

    void median_data() {
        QTest::addColumn<DayCounts>("pace");
        QTest::addColumn<double>("median");
        QTest::newRow("one entry") << DayCounts{{7, 1}} << 7.0;
        QTest::newRow("two apart") << DayCounts{{1, 1}, {4, 1}} << 2.5;
        QTest::newRow("two alike") << DayCounts{{3, 2}} << 3.0;
        QTest::newRow("middle inside a group") << DayCounts{{1, 2}, {9, 1}} << 1.0;
        QTest::newRow("even, middle across groups") << DayCounts{{0, 2}, {5, 1}, {8, 1}} << 2.5;
        QTest::newRow("even, middle inside a group") << DayCounts{{0, 1}, {5, 2}, {8, 1}} << 5.0;
    }

    void median() {
        QFETCH(DayCounts, pace);
        QFETCH(double, median);
        TReadingFigures figures;
        figures.Pace = pace;
        QCOMPARE(figures.MedianDays(), std::optional<double>(median));
    }
};

TOMELOG_REGISTER_TEST(TestReadingStats)
#include "TestReadingStats.moc"
