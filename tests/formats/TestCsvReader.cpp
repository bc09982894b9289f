/*
 * Opens CSV and text files through TWorkbook and checks the cells, the line each row starts on and
 * the refusals for broken or hostile files. Fixtures come from the csv data folder beside the
 * spreadsheets one; other files are made on the fly by TMaker functions that write into a
 * temporary folder and return the path. Refusals go through Refusal::Check with the expected
 * reason and the file name, around a lambda that only constructs the book. The later tests build
 * files of a megabyte or more, to reach cases that depend on how far into the file a byte lies.
 */
#include "Refusal.h"
#include "SheetFiles.h"
#include "TestRegistry.h"
#include "formats/spreadsheet/SpreadsheetError.h"
#include "formats/spreadsheet/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

QString CsvFixture(const QString& name) {
    // The relative ../csv/ climbs out of the spreadsheets folder into its sibling.
    return SheetFiles::DataFile(QStringLiteral("../csv/") + name);
}

// Every row of the book as its cells joined by '|', up to the widest column given.
QStringList Rows(const TWorkbook& book, int columns) {
    QStringList rows;
    // LastRow is the index of the last row, so the loop includes it; cells past a row's end come
    // back as empty text.
    for (int row = 0; row <= book.LastRow(); ++row) {
        QStringList cells;
        for (int column = 0; column < columns; ++column)
            cells << book.CellText(row, column);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

using TMaker = std::function<QString(const QDir&)>;

TMaker Bytes(const QString& name, const QByteArray& bytes) {
    // Captures name and bytes by value, so the maker can be stored as test data and run later
    // against each test's own folder.
    return [name, bytes](const QDir& dir) {
        const QString path = dir.filePath(name);
        QFile file(path);
        // qFatal ends the whole run when the file cannot be written in full.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return path;
    };
}

} // namespace

class TestCsvReader : public QObject {
    Q_OBJECT
private slots:
    void dialects_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("rows");
        // Each fixture's encoding, separator and line ends must be found by the reader on its own.
        QTest::newRow("comma, UTF-8 with BOM, CRLF, quoted comma")
            << QStringLiteral("comma-bom-crlf.csv") << 2
            << QStringList{QStringLiteral("Книга|Фамилия"), QStringLiteral("Дюна|Херберт"),
                           QStringLiteral("Мастер и Маргарита, роман|Булгаков")};
        QTest::newRow("semicolon, Windows-1251, quoted semicolon")
            << QStringLiteral("semicolon-1251.csv") << 3
            << QStringList{QStringLiteral("Книга|Фамилия|Рейтинг"), QStringLiteral("Ёлка|Чуковский|5"),
                           QStringLiteral("Война; мир|Толстой|4")};
        QTest::newRow("tab, UTF-16 LE with BOM, txt")
            << QStringLiteral("tab-utf16le.txt") << 2
            << QStringList{QStringLiteral("Книга|Фамилия"), QStringLiteral("Дюна|Херберт")};
        QTest::newRow("comma, UTF-16 BE with BOM")
            << QStringLiteral("comma-utf16be.csv") << 2
            << QStringList{QStringLiteral("Книга|Фамилия"), QStringLiteral("Оно|Кинг")};
        QTest::newRow("doubled quotes, quoted line break, stray quotes")
            << QStringLiteral("quoting.csv") << 2
            << QStringList{QStringLiteral("Книга|Комментарий"), QStringLiteral("Он сказал \"да\"|просто"),
                           QStringLiteral("Две\nстроки|ещё"), QStringLiteral("bad\"quote|ab")};
        // The guard is unwrapped whether or not the field is quoted as well, and a missing third
        // ISBN comes back empty.
        QTest::newRow("Excel's =\"…\" guard, plain and quoted")
            << QStringLiteral("excel-guard.csv") << 3
            << QStringList{QStringLiteral("Title|ISBN|ISBN13"), QStringLiteral("Dune|0441172717|9780441172719"),
                           QStringLiteral("Emma|0141439580|")};
        // In a .tsv file tabs split the fields, so the commas stay inside the cells.
        QTest::newRow("tsv is split by tabs even with commas")
            << QStringLiteral("tabs.tsv") << 2
            << QStringList{QStringLiteral("Книга,с запятой|Фамилия"), QStringLiteral("А, Б|В")};
        // A blank line counts as a row of empty cells rather than being skipped.
        QTest::newRow("blank line is an empty row")
            << QStringLiteral("blank-lines-lf.csv") << 2
            << QStringList{QStringLiteral("Книга|Фамилия"), QStringLiteral("|"), QStringLiteral("Оно|Кинг")};
    }

    void dialects() {
        QFETCH(QString, file);
        QFETCH(int, columns);
        QFETCH(QStringList, rows);
        const TWorkbook book(CsvFixture(file));
        QCOMPARE(Rows(book, columns), rows);
    }

    // A quoted line break makes the rows start on other lines than their numbers say; the summary names lines.
    void rowLines() {
        const TWorkbook book(CsvFixture(QStringLiteral("quoting.csv")));
        QCOMPARE(book.LineOf(0), 1);
        QCOMPARE(book.LineOf(1), 2);
        QCOMPARE(book.LineOf(2), 3);
        QCOMPARE(book.LineOf(3), 5);
    }

    void badFiles_data() {
        QTest::addColumn<TMaker>("maker");
        QTest::addColumn<QString>("reason");
        QTest::newRow("quote left open") << Bytes(QStringLiteral("open.csv"),
                                                  "Title,Author\n\"Dune,Herbert\nEmma,Austen\n")
                                         << QStringLiteral("кавычка, открытая в строке 2, не закрыта");
        // The explicit length keeps the NUL byte, where a plain literal would end.
        QTest::newRow("NUL byte") << Bytes(QStringLiteral("nul.csv"), QByteArray("Title\nDu\0ne\n", 11))
                                  << QStringLiteral("в строке 2 нулевой байт");
        QTest::newRow("picture renamed to csv")
            << Bytes(QStringLiteral("picture.csv"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))
            << QStringLiteral("это не текстовый файл");
        // ASCII text in UTF-16 with no mark has every second byte zero, so it is refused for its
        // NUL bytes.
        QTest::newRow("UTF-16 without byte order mark")
            << Bytes(QStringLiteral("utf16.csv"), QByteArray("T\0i\0t\0l\0e\0\n\0", 12))
            << QStringLiteral("нулевой байт");
        QTest::newRow("a million columns") << Bytes(QStringLiteral("wide.csv"), QByteArray("x,").repeated(1000000))
                                           << QStringLiteral("в строке 1 больше 16384 полей");
        QTest::newRow("empty file") << Bytes(QStringLiteral("empty.csv"), QByteArray()) << QStringLiteral("пуст");
        QTest::newRow("1 GB file") << TMaker([](const QDir& dir) {
            const QString path = dir.filePath(QStringLiteral("huge.csv"));
            QFile file(path);
            // Sparse: the test must not write a gigabyte to find that the reader never reads it.
            if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(1) << 30))
                qFatal("cannot make the sparse file");
            return path;
        }) << QStringLiteral("слишком велик для импорта");
    }

    void badFiles() {
        QFETCH(TMaker, maker);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = maker(QDir(dir.path()));
        // The lambda only constructs the book; Refusal::Check gets the expected reason and the
        // bare file name.
        Refusal::Check<ESpreadsheetError>([&path] { const TWorkbook book(path); },
                                          {reason, QFileInfo(path).fileName()});
    }

    // A field past the longest value any field takes is counted, not kept: the file is read, the rows after it
    // too, and the import refuses that row alone.
    void longFieldIsNotKept() {
        QTemporaryDir dir;
        // 10 << 20 is 10,485,760 x's inside quotes in row 1, followed by a normal second cell and
        // a normal row.
        const QString path = Bytes(QStringLiteral("long.csv"), "Title,Author\n\"" + QByteArray(10 << 20, 'x') +
                                                                   "\",Herbert\nEmma,Austen\n")(QDir(dir.path()));
        const TWorkbook book(path);
        // Rows stay 0 to 2: the header, the long row and Emma.
        QCOMPARE(book.LastRow(), 2);
        // CellBytes still reports the field's full length although its text is empty.
        QCOMPARE(book.CellBytes(1, 0), qint64(10) << 20);
        QVERIFY(book.CellText(1, 0).isEmpty());
        QCOMPARE(book.CellText(1, 1), QStringLiteral("Herbert"));
        QCOMPARE(book.CellText(2, 0), QStringLiteral("Emma"));
    }

    // The header alone is a table of one row; the import then says there is nothing to import.
    void headerOnly() {
        QTemporaryDir dir;
        const QString path = Bytes(QStringLiteral("header.csv"), "Title,Author\r\n")(QDir(dir.path()));
        const TWorkbook book(path);
        // One line ending in CRLF gives LastRow 0, and the header cells stay readable.
        QCOMPARE(book.LastRow(), 0);
        QCOMPARE(book.CellText(0, 1), QStringLiteral("Author"));
    }

    // A letter whose two bytes lie on both sides of the end of the first piece read is still UTF-8.
    void letterAcrossPieces() {
        QTemporaryDir dir;
        // piece is 1 MiB, 1,048,576 bytes.
        const qsizetype piece = qsizetype(1) << 20;
        // 6 header bytes plus 524,284 lines of "x\n" (1,048,568 bytes) plus "y" make 1,048,575, so
        // the first byte of Д is the last byte of the first MiB and its second byte the first of
        // the next.
        QByteArray bytes = QByteArray("Title\n") + QByteArray("x\n").repeated((piece - 8) / 2) + "y";
        QCOMPARE(bytes.size(), piece - 1);
        bytes += "Дюна\n";
        const QString path = Bytes(QStringLiteral("across.csv"), bytes)(QDir(dir.path()));
        const TWorkbook book(path);
        // y has no line break after it, so it joins the Cyrillic text in the last row.
        QCOMPARE(book.CellText(book.LastRow(), 0), QStringLiteral("yДюна"));
        QCOMPARE(book.CellText(0, 0), QStringLiteral("Title"));
    }

    // Bytes that are not UTF-8 past the first piece read make the whole file read again as Windows-1251.
    void windows1251AfterFirstPiece() {
        QTemporaryDir dir;
        // 600,000 two-byte lines plus the header make 1,200,006 bytes, past the first MiB, before
        // the line that is not UTF-8.
        QByteArray bytes = QByteArray("Title\n") + QByteArray("x\n").repeated(600000);
        bytes += QByteArray("\xc4\xfe\xed\xe0\n");
        const QString path = Bytes(QStringLiteral("late.csv"), bytes)(QDir(dir.path()));
        const TWorkbook book(path);
        // Row 0 is the header, rows 1 to 600,000 the x lines, and row 600,001 the last line.
        QCOMPARE(book.LastRow(), 600001);
        QCOMPARE(book.CellText(600001, 0), QStringLiteral("Дюна"));
        // Earlier rows must come through the second reading unchanged.
        QCOMPARE(book.CellText(1, 0), QStringLiteral("x"));
    }
};

TOMELOG_REGISTER_TEST(TestCsvReader)
#include "TestCsvReader.moc"
