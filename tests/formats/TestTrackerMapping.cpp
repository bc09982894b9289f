/*
 * Feeds tracker export fixtures and small CSV files through TWorkbook and TrackerMapping::Map. It
 * checks the detected kind, the mapped books and their details, the skipped rows with reasons, and
 * the error for an unknown header. Helpers flatten each mapped book, its details and each skip
 * into one joined string, so a whole result compares as a QStringList in order. A missing date or
 * value shows as "-". Rows that break a rule land in Skipped with their file line and reason, and
 * the rows after them are still mapped.
 */
#include "SheetFiles.h"
#include "TestRegistry.h"
#include "formats/spreadsheet/Workbook.h"
#include "formats/tracker/TrackerError.h"
#include "formats/tracker/TrackerMapping.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QString TrackerFixture(const QString& name) {
    // Fixtures are found by passing a path under "../tracker/" to SheetFiles::DataFile.
    return SheetFiles::DataFile(QStringLiteral("../tracker/") + name);
}

QString DateText(const QDate& date) {
    // An invalid date shows as "-", so a reading known only by its end date reads "-..2023-01-20".
    return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("-");
}

// A mapped row as one line: line|title|surname|given name|rating|comment|readings|plans.
QString RowText(const TrackerBookRec& book) {
    QStringList readings;
    for (const TrackerReadingRec& reading : book.Readings)
        readings << DateText(reading.Start) + QStringLiteral("..") + DateText(reading.End);
    QStringList plans;
    for (const TrackerPlanRec& plan : book.Plans)
        plans << plan.List + QLatin1Char('@') + DateText(plan.Added);
    // Empty fields stay empty. For example, "4|Оно|Кинг|Стивен|||2024-02-10..-|" has no rating or
    // comment, one reading with no end, and an empty last field for no plans.
    return QStringList{QString::number(book.Line),
                       book.Title,
                       book.LName,
                       book.FName,
                       book.Rating,
                       book.Comment,
                       readings.join(QLatin1Char(';')),
                       plans.join(QLatin1Char(';'))}
        .join(QLatin1Char('|'));
}

QString OptionalText(std::optional<int> value) {
    return value ? QString::number(*value) : QStringLiteral("-");
}

// A mapped row's details as isbn/pages/year/publisher/format, "-" for none.
QString DetailsText(const TrackerBookRec& book) {
    const BookDetailsRec& d = book.Details;
    // An empty text becomes "-", just as OptionalText does for a missing number.
    const auto text = [](const QString& value) { return value.isEmpty() ? QStringLiteral("-") : value; };
    return QStringList{text(d.Isbn), OptionalText(d.Pages), OptionalText(d.Year), text(d.Publisher), text(d.Format)}
        .join(QLatin1Char('/'));
}

QStringList SkipTexts(const TrackerMapping::TResult& result) {
    QStringList texts;
    for (const TrackerSkipRec& skip : result.Skipped)
        texts << QStringLiteral("%1|%2|%3").arg(skip.Line).arg(skip.Title, skip.Reason);
    return texts;
}

} // namespace

class TestTrackerMapping : public QObject {
    Q_OBJECT
private slots:
    void exports_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("books");
        QTest::addColumn<QStringList>("skipped");
        QTest::newRow("Goodreads") << QStringLiteral("goodreads_library_export.csv") << QStringLiteral("Goodreads")
                                   << QStringList{
                                          QStringLiteral("2|Dune (Dune #1)|Herbert|Frank|5|Great, \"spice\"\nbook|"
                                                         "-..2023-01-20;-..-|"),
                                          QStringLiteral("3|Мастер и Маргарита|Булгаков|Михаил|4|Перечитать летом|-..-|"),
                                          QStringLiteral("4|Оно|Кинг|Стивен|||2024-02-10..-|"),
                                          QStringLiteral("5|Emma|Austen|Jane||||to-read@2024-03-01"),
                                          QStringLiteral("9|Сказки|Пушкин|||||любимое@2020-09-09"),
                                      }
                                   << QStringList{
                                          QStringLiteral("6|Broken rating|оценка «7» не от 0 до 5"),
                                          QStringLiteral("7||нет названия"),
                                          QStringLiteral("8|Bad date|«20/01/2023» в столбце «Date Read» — не дата"),
                                      };
        // StoryGraph ratings keep a decimal comma ("4,25"). A row may carry several reading
        // ranges, and a range with month 13 skips its row.
        QTest::newRow("StoryGraph")
            << QStringLiteral("storygraph_export.csv") << QStringLiteral("StoryGraph")
            << QStringList{
                   QStringLiteral("2|Dune|Herbert|Frank|4,25|Great|2023-01-05..2023-01-20;2024-03-01..2024-03-09|"),
                   QStringLiteral("3|Лолита|Набоков||3,5||-..2023-07-01|"),
                   QStringLiteral("4|Anna Karenina|Tolstoy|Leo||||did-not-finish@2023-02-02"),
                   QStringLiteral("5|The Hobbit|Tolkien|J. R. R.|||2024-04-03..-|"),
               }
            << QStringList{
                   QStringLiteral("6|Too many stars|оценка «6» не от 0 до 5"),
                   QStringLiteral("7|Bad range|«2023/13/01-2023/01/02» в столбце «Dates Read» — не даты прочтения"),
               };
    }

    void exports() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QStringList, books);
        QFETCH(QStringList, skipped);
        const TWorkbook book(TrackerFixture(file));
        const TrackerMapping::TResult result = TrackerMapping::Map(book);
        // The detected kind is compared by its name from KindName, so both fixtures must be told
        // apart by their headers alone.
        QCOMPARE(TrackerMapping::KindName(result.Kind), kind);
        QStringList rows;
        for (const TrackerBookRec& mapped : result.Books)
            rows << RowText(mapped);
        QCOMPARE(rows, books);
        QCOMPARE(SkipTexts(result), skipped);
    }

    // ISBN13 with Excel's guard, ISBN-10 when ISBN13 is empty, pages, edition year, publisher and binding; StoryGraph
    // gives an ISBN (kept only when its check digit holds) and a format.
    void details_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("details");
        // Only the first three Goodreads books are compared. The second and third have no ISBN,
        // shown as "-".
        QTest::newRow("goodreads") << QStringLiteral("goodreads_library_export.csv")
                                   << QStringList{QStringLiteral("9780441172719/658/1990/Ace Books/Paperback"),
                                                  QStringLiteral("-/480/2015/АСТ/Hardcover"),
                                                  QStringLiteral("-/1200/2019/АСТ/Paperback")};
        // Only the first two StoryGraph books are compared.
        QTest::newRow("storygraph") << QStringLiteral("storygraph_export.csv")
                                    << QStringList{QStringLiteral("9780441172719/-/-/-/paperback"),
                                                   QStringLiteral("-/-/-/-/hardcover")};
    }
    void details() {
        QFETCH(QString, file);
        QFETCH(QStringList, details);
        const TrackerMapping::TResult result = TrackerMapping::Map(TWorkbook(TrackerFixture(file)));
        QStringList mapped;
        // The loop stops at the shorter list, so if Map returns fewer books than listed, mapped
        // comes out shorter and the comparison fails.
        for (qsizetype i = 0; i < details.size() && i < result.Books.size(); ++i)
            mapped << DetailsText(result.Books.at(i));
        QCOMPARE(mapped, details);
    }

    void unknownHeaderNamesTheExpectedColumns() {
        const QString path = TrackerFixture(QStringLiteral("unknown_header.csv"));
        const TWorkbook book(path);
        // Map must throw ETrackerError instead of returning; reaching the next line fails the
        // test.
        try {
            TrackerMapping::Map(book);
            QFAIL("an unknown header was taken");
        } catch (const ETrackerError& e) {
            // The message must name the file and each of the three listed column names.
            for (const char* expected : {"unknown_header.csv", "Exclusive Shelf", "Read Status", "Authors"})
                QVERIFY2(e.message().contains(QString::fromLatin1(expected)), qPrintable(e.message()));
        }
    }

    // A header with no rows gives an empty result on both sides, with no error.
    void headerOnlyGivesNothing() {
        const TWorkbook book(TrackerFixture(QStringLiteral("header_only.csv")));
        const TrackerMapping::TResult result = TrackerMapping::Map(book);
        QVERIFY(result.Books.isEmpty());
        QVERIFY(result.Skipped.isEmpty());
    }

    void longValueSkipsItsRow_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("reason");
        // The row is the title, author A, shelf "read" and an empty review. One byte past
        // MaxNameBytes skips the row with the 64 KB reason.
        QTest::newRow("title one byte over") << QByteArray(TrackerMapping::MaxNameBytes + 1, 'x') + ",A,read,"
                                             << QStringLiteral("название длиннее 64 КБ");
        // One byte past MaxCommentBytes in the review names the «My Review» column and the 1 MB
        // bound.
        QTest::newRow("review one byte over") << "Long,A,read," + QByteArray(TrackerMapping::MaxCommentBytes + 1, 'x')
                                              << QStringLiteral("значение в столбце «My Review» длиннее 1 МБ");
        // A cell the reader did not keep reads empty; it must not pass for a book without a title.
        QTest::newRow("title of 3 MB") << QByteArray(3 * TrackerMapping::MaxCommentBytes, 'x') + ",A,read,"
                                       << QStringLiteral("значение в столбце «Title» длиннее 1 МБ");
    }

    // A value past its bound skips its row and names it; the rest of the file is imported.
    void longValueSkipsItsRow() {
        QFETCH(QByteArray, row);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Title,Author,Exclusive Shelf,My Review\n");
        file.write(row + "\nShort,B,read,\n");
        file.close();
        const TrackerMapping::TResult result = TrackerMapping::Map(TWorkbook(path));
        // Exactly one book survives, which shows that the long row did not stop the import of the
        // row after it.
        QCOMPARE(result.Books.size(), 1);
        QCOMPARE(result.Books[0].Title, QStringLiteral("Short"));
        QCOMPARE(result.Skipped.size(), 1);
        QCOMPARE(result.Skipped[0].Line, 2);
        QCOMPARE(result.Skipped[0].Reason, reason);
    }
};

TOMELOG_REGISTER_TEST(TestTrackerMapping)
#include "TestTrackerMapping.moc"
