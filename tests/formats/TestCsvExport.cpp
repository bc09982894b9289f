/*
 * Checks the CSV writers by the bytes they write and by reading the files back through the import
 * side. Tables go from an in-memory row source through TCsvWriter into a temporary folder, are
 * compared byte for byte and then reopened with TWorkbook; Goodreads rows go through
 * TGoodreadsWriter and then TrackerMapping::Map, which must recognise the file and rebuild books,
 * readings and plans. Each test writes and reads in its own QTemporaryDir.
 */
#include "MemoryRowSource.h"
#include "TestRegistry.h"
#include "formats/export/CsvWriter.h"
#include "formats/export/GoodreadsWriter.h"
#include "formats/spreadsheet/Workbook.h"
#include "formats/tracker/TrackerMapping.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// An unreadable file gives an empty array, so a failed write shows up as a failed comparison.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT
private slots:
    // What Russian Excel opens as columns with Cyrillic intact: BOM, semicolons, CRLF, quoting where needed.
    void tableBytes() {
        // The header row carries the second string of each column, as the expected bytes below
        // show.
        TMemoryRowSource rows({{QStringLiteral("Title"), QStringLiteral("Книга")},
                               {QStringLiteral("Comment"), QStringLiteral("Комментарий")}});
        // A separator inside a field forces quotes, and quotes inside it are doubled.
        rows.AddRow({QStringLiteral("Война; мир"), QStringLiteral("Он сказал \"да\"")});
        // A NULL cell writes nothing between separators, giving "Дюна;".
        rows.AddRow({QStringLiteral("Дюна"), QVariant()});
        // A line break is quoted and stays a bare LF inside the field although rows end in CRLF; a
        // leading space is quoted too.
        rows.AddRow({QStringLiteral("Две\nстроки"), QStringLiteral(" отступ")});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        TCsvWriter(rows, path).Write();
        // Expected bytes: the UTF-8 BOM, semicolons between fields and CRLF after every row, the
        // last one included.
        QCOMPARE(FileBytes(path),
                 QStringLiteral("\uFEFFКнига;Комментарий\r\n\"Война; мир\";\"Он сказал \"\"да\"\"\"\r\n"
                                "Дюна;\r\n\"Две\nстроки\";\" отступ\"\r\n")
                     .toUtf8());
    }

    // A text that the office suites would take for a formula goes inside the ="…" guard, shown there as the text;
    // a number keeps its sign and stays a number.
    void formulaLikeTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("field");
        // The guard is applied first, doubling the quotes inside it, then the field is quoted as
        // CSV, doubling every quote again: each quote of the text becomes four.
        QTest::newRow("formula") << QStringLiteral("=HYPERLINK(\"http://x\")")
                                 << QByteArray("\"=\"\"=HYPERLINK(\"\"\"\"http://x\"\"\"\")\"\"\"");
        // @SUM(A1) has no quotes, so only the guard's own quotes appear doubled: ="@SUM(A1)"
        // becomes "=""@SUM(A1)""".
        QTest::newRow("at sign") << QStringLiteral("@SUM(A1)") << QByteArray("\"=\"\"@SUM(A1)\"\"\"");
        QTest::newRow("dash before words")
            << QStringLiteral("-хорошая") << QStringLiteral("\"=\"\"-хорошая\"\"\"").toUtf8();
        // A dash followed by a number gets no guard; the expected field is only quoted.
        QTest::newRow("negative number, quoted for its comma") << QStringLiteral("-4,5") << QByteArray("\"-4,5\"");
        // Text starting with a letter is written as it is, unquoted, even with an equals sign
        // inside.
        QTest::newRow("plain text") << QStringLiteral("Дюна = пряность") << QStringLiteral("Дюна = пряность").toUtf8();
    }

    void formulaLikeTexts() {
        QFETCH(QString, text);
        QFETCH(QByteArray, field);
        TMemoryRowSource rows({{QStringLiteral("Title"), QStringLiteral("Книга")}});
        rows.AddRow({text});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        TCsvWriter(rows, path).Write();
        // The file holds the header line and one data line, each ending in CRLF, after the UTF-8
        // BOM.
        QCOMPARE(FileBytes(path), QByteArray("\xEF\xBB\xBF") + QStringLiteral("Книга\r\n").toUtf8() + field + "\r\n");
        // Reading back must unwrap both the quoting and the guard and give the original text in
        // row 1.
        QCOMPARE(TWorkbook(path).CellText(1, 0), text);
    }

    // Our own reader of the table gives back what was written.
    void tableReadsBack() {
        TMemoryRowSource rows({{QStringLiteral("Title"), QStringLiteral("Книга")},
                               {QStringLiteral("Comment"), QStringLiteral("Комментарий")}});
        rows.AddRow({QStringLiteral("Война; мир"), QStringLiteral("Он сказал \"да\"")});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        TCsvWriter(rows, path).Write();
        // TWorkbook has to find the semicolon and undo the quoting with no hint from the test.
        const TWorkbook book(path);
        QCOMPARE(book.CellText(1, 0), QStringLiteral("Война; мир"));
        QCOMPARE(book.CellText(1, 1), QStringLiteral("Он сказал \"да\""));
    }

    // A Goodreads file written here is read by the import as a Goodreads export, readings and plans intact.
    void goodreadsRoundTrip() {
        QList<GoodreadsRowRec> lines;
        // Dune carries a rating with a decimal comma, a comment, two dates, the read shelf and an
        // ISBN.
        lines << GoodreadsRowRec{
            QStringLiteral("Дюна, часть 1"), QStringLiteral("Херберт"),      QStringLiteral("Фрэнк"), QString(),
            QStringLiteral("4,25"),          QStringLiteral("Пряность"),     QDate(2023, 1, 20),      QDate(2023, 1, 5),
            QStringLiteral("read"),          QStringLiteral("9780441172719")};
        // A current reading with only the second date set; Emma below is on to-read, with a rating
        // and that date too.
        lines << GoodreadsRowRec{QStringLiteral("Оно"),
                                 QStringLiteral("Кинг"),
                                 QString(),
                                 QString(),
                                 QString(),
                                 QString(),
                                 QDate(),
                                 QDate(2024, 2, 10),
                                 QStringLiteral("currently-reading"),
                                 QString()};
        lines << GoodreadsRowRec{QStringLiteral("Emma"),
                                 QStringLiteral("Austen"),
                                 QStringLiteral("Jane"),
                                 QString(),
                                 QStringLiteral("5"),
                                 QString(),
                                 QDate(),
                                 QDate(2024, 3, 1),
                                 QStringLiteral("to-read"),
                                 QString()};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("goodreads.csv"));
        TGoodreadsWriter(lines, path).Write();
        // The Goodreads header is comma-separated, unlike the semicolons TCsvWriter writes.
        QVERIFY(FileBytes(path).startsWith("Title,Author,Author l-f,ISBN,My Rating,Date Read,Date Added,Shelves,"));
        const TrackerMapping::TResult result = TrackerMapping::Map(TWorkbook(path));
        QCOMPARE(result.Kind, TrackerMapping::TKind::Goodreads);
        // No row may be skipped, and the books come back in the order written.
        QVERIFY(result.Skipped.isEmpty());
        QCOMPARE(result.Books.size(), 3);
        const TrackerBookRec& dune = result.Books[0];
        QCOMPARE(dune.Title, QStringLiteral("Дюна, часть 1"));
        QCOMPARE(dune.LName, QStringLiteral("Херберт"));
        QCOMPARE(dune.FName, QStringLiteral("Фрэнк"));
        // The rating "4,25" comes back as "4".
        QCOMPARE(dune.Rating, QStringLiteral("4"));
        QCOMPARE(dune.Comment, QStringLiteral("Пряность"));
        QCOMPARE(dune.Details.Isbn, QStringLiteral("9780441172719"));
        QVERIFY(result.Books[1].Details.Isbn.isEmpty());
        QCOMPARE(dune.Readings.size(), 1);
        // The first date of the Dune row becomes the end of its single reading.
        QCOMPARE(dune.Readings[0].End, QDate(2023, 1, 20));
        QCOMPARE(result.Books[1].Readings.size(), 1);
        // For currently-reading the second date becomes the reading's start; for to-read it
        // becomes the date the plan was added.
        QCOMPARE(result.Books[1].Readings[0].Start, QDate(2024, 2, 10));
        QCOMPARE(result.Books[2].Plans.size(), 1);
        QCOMPARE(result.Books[2].Plans[0].List, QStringLiteral("to-read"));
        QCOMPARE(result.Books[2].Plans[0].Added, QDate(2024, 3, 1));
    }
};

TOMELOG_REGISTER_TEST(TestCsvExport)
#include "TestCsvExport.moc"
