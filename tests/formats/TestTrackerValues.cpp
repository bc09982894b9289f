/*
 * Table-driven Qt tests for the TrackerValues parsers, which turn tracker export text into reading
 * ranges, ratings, split names and dates. Each *_data slot fills a table of input and expected
 * text, and its paired slot fetches one row, calls the parser and renders the result as text. This
 * lets one string comparison cover both readable and refused input. A parser that returns an empty
 * optional is shown as "!", and an invalid QDate inside a result is shown as "-" through DateText.
 */
#include "TestRegistry.h"
#include "formats/tracker/TrackerValues.h"

#include <QTest>

namespace {
// Renders an invalid date as "-" so that open range ends and blank dates compare as text. A valid
// date is shown in ISO form, for example 2023-01-05.
QString DateText(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("-");
}
} // namespace

// Follows the QtTest data-driven convention: each foo_data slot builds a table, and foo runs once
// per row, reading that row's columns with QFETCH.
class TestTrackerValues : public QObject {
    Q_OBJECT
private slots:
    // "!" stands for a value that cannot be read.
    void ranges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readings");
        // Expected readings join the ranges with ';' and write each range as start..end, which is
        // how ranges() renders the parser's list.
        QTest::newRow("two ranges") << QStringLiteral("2023/01/05-2023/01/20, 2024/03/01-2024/03/09")
                                    << QStringLiteral("2023-01-05..2023-01-20;2024-03-01..2024-03-09");
        // The hyphen serves both inside the dates and between them, so this row needs the dash
        // after the first day to be taken as the range separator.
        QTest::newRow("hyphenated dates")
            << QStringLiteral("2023-01-05-2023-01-20") << QStringLiteral("2023-01-05..2023-01-20");
        QTest::newRow("open range") << QStringLiteral("2024/04/03-") << QStringLiteral("2024-04-03..-");
        QTest::newRow("end only") << QStringLiteral("-2024/04/03") << QStringLiteral("-..2024-04-03");
        // A date with no dash is read as the end of a reading, not its start.
        QTest::newRow("lone date is the end") << QStringLiteral("2024/04/03") << QStringLiteral("-..2024-04-03");
        // Empty text gives an empty list, which joins to an empty string, so it is kept apart from
        // the "!" of a refusal.
        QTest::newRow("empty") << QString() << QString();
        // One unreadable date refuses the whole text, even though the other date in the range is
        // valid.
        QTest::newRow("month 13") << QStringLiteral("2023/13/01-2023/01/02") << QStringLiteral("!");
        QTest::newRow("words") << QStringLiteral("last summer") << QStringLiteral("!");
        // A range with more than two dates is refused rather than split.
        QTest::newRow("three dates") << QStringLiteral("2023/01/01-2023/01/02-2023/01/03") << QStringLiteral("!");
    }

    void ranges() {
        QFETCH(QString, text);
        QFETCH(QString, readings);
        const std::optional<QList<TrackerReadingRec>> ranges = TrackerValues::Ranges(text);
        // Starts as "!" and is replaced only when the parser returns a list, so refusals match the
        // "!" rows.
        QString got = QStringLiteral("!");
        if (ranges) {
            QStringList parts;
            for (const TrackerReadingRec& r : *ranges)
                parts << DateText(r.Start) + QStringLiteral("..") + DateText(r.End);
            got = parts.join(QLatin1Char(';'));
        }
        QCOMPARE(got, readings);
    }

    void ratings_data() {
        // True selects StarRating, which accepts fractions; false selects WholeRating.
        QTest::addColumn<bool>("stars");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rating");
        // A whole rating of 0 means no rating: it reads as an empty string, not a refusal.
        QTest::newRow("Goodreads 0 is none") << false << QStringLiteral("0") << QString();
        QTest::newRow("Goodreads 5") << false << QStringLiteral("5") << QStringLiteral("5");
        QTest::newRow("Goodreads 6") << false << QStringLiteral("6") << QStringLiteral("!");
        QTest::newRow("Goodreads -1") << false << QStringLiteral("-1") << QStringLiteral("!");
        QTest::newRow("Goodreads 4.5") << false << QStringLiteral("4.5") << QStringLiteral("!");
        // Star ratings come out with a decimal comma whichever separator the input used, and 4.0
        // loses its zero fraction.
        QTest::newRow("stars with point") << true << QStringLiteral("4.25") << QStringLiteral("4,25");
        QTest::newRow("stars with comma") << true << QStringLiteral("3,75") << QStringLiteral("3,75");
        QTest::newRow("whole stars") << true << QStringLiteral("4.0") << QStringLiteral("4");
        QTest::newRow("empty stars") << true << QString() << QString();
        QTest::newRow("5.5 stars") << true << QStringLiteral("5.5") << QStringLiteral("!");
        QTest::newRow("stars nan") << true << QStringLiteral("nan") << QStringLiteral("!");
    }

    void ratings() {
        QFETCH(bool, stars);
        QFETCH(QString, text);
        QFETCH(QString, rating);
        const std::optional<QString> got = stars ? TrackerValues::StarRating(text) : TrackerValues::WholeRating(text);
        // value_or turns a refused rating into "!" to match the table.
        QCOMPARE(got.value_or(QStringLiteral("!")), rating);
    }

    void names_data() {
        QTest::addColumn<bool>("surnameFirst");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("given");
        // Surname-first text puts the part before the comma into the surname.
        QTest::newRow("Herbert, Frank") << true << QStringLiteral("Herbert, Frank") << QStringLiteral("Herbert")
                                        << QStringLiteral("Frank");
        QTest::newRow("one word, surname first")
            << true << QStringLiteral("Пушкин") << QStringLiteral("Пушкин") << QString();
        QTest::newRow("Frank Herbert") << false << QStringLiteral("Frank Herbert") << QStringLiteral("Herbert")
                                       << QStringLiteral("Frank");
        // Surname-last text takes the final word as the surname. The outer blanks are trimmed and
        // the doubled blank before the surname goes away, while the initials keep their single
        // blanks.
        QTest::newRow("initials") << false << QStringLiteral(" J. R. R.  Tolkien ") << QStringLiteral("Tolkien")
                                  << QStringLiteral("J. R. R.");
        // A single word is the surname in both orders and leaves the given name empty.
        QTest::newRow("one word") << false << QStringLiteral("Набоков") << QStringLiteral("Набоков") << QString();
    }

    void names() {
        QFETCH(bool, surnameFirst);
        QFETCH(QString, text);
        QFETCH(QString, surname);
        QFETCH(QString, given);
        const TrackerValues::TName name =
            surnameFirst ? TrackerValues::SurnameFirst(text) : TrackerValues::SurnameLast(text);
        QCOMPARE(name.LName, surname);
        QCOMPARE(name.FName, given);
    }

    void dates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date");
        QTest::newRow("slashes") << QStringLiteral("2023/01/20") << QStringLiteral("2023-01-20");
        QTest::newRow("hyphens") << QStringLiteral("2023-1-2") << QStringLiteral("2023-01-02");
        // Blank text is accepted and gives an invalid date, shown as "-". Text that cannot be read
        // is refused and shown as "!".
        QTest::newRow("empty") << QStringLiteral("  ") << QStringLiteral("-");
        QTest::newRow("day first") << QStringLiteral("20/01/2023") << QStringLiteral("!");
        // An impossible calendar day is refused rather than rolled over into March.
        QTest::newRow("30 February") << QStringLiteral("2023/02/30") << QStringLiteral("!");
    }

    void dates() {
        QFETCH(QString, text);
        QFETCH(QString, date);
        const std::optional<QDate> got = TrackerValues::Date(text);
        QCOMPARE(got ? DateText(*got) : QStringLiteral("!"), date);
    }
};

// Adds the class to the project's test registry. The moc include after it is needed because
// Q_OBJECT is declared inside a .cpp file.
TOMELOG_REGISTER_TEST(TestTrackerValues)
#include "TestTrackerValues.moc"
