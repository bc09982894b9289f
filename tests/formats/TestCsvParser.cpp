/*
 * Feeds byte strings to TCsvParser in one or two pieces and checks that the cells it stores in a
 * TSheetCells stay the same wherever the cut falls, and that GuessSeparator picks the separator
 * from a sample. Parse renders every row as three cells joined by '|', so rows shorter than three
 * cells end in empty fields.
 */
#include "TestRegistry.h"
#include "formats/spreadsheet/CsvParser.h"
#include "formats/spreadsheet/SheetCells.h"

#include <QTest>

namespace {

constexpr int Columns = 3;

std::string_view View(const QByteArray& bytes, qsizetype from, qsizetype size) {
    // A view into bytes without copying; the array must outlive the Feed call that reads it.
    return std::string_view(bytes.constData() + from, size_t(size));
}

// The rows the parser makes of the text fed in two pieces cut at the given byte (0: in one piece).
QStringList Parse(const QByteArray& text, char separator, qsizetype cut) {
    TSheetCells cells(QStringLiteral("pieces.csv"));
    TCsvParser parser(cells, separator);
    // With cut 0 there is no first piece; otherwise the second Feed carries the bytes from cut to
    // the end.
    if (cut > 0)
        parser.Feed(View(text, 0, cut));
    parser.Feed(View(text, cut, text.size() - cut));
    // Finish closes the last row, which matters when the text does not end with a line break, as
    // in the second case below.
    parser.Finish();
    QStringList rows;
    for (int row = 0; row <= cells.LastRow(); ++row) {
        QStringList texts;
        for (int column = 0; column < Columns; ++column)
            texts << cells.Text(row, column);
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestCsvParser : public QObject {
    Q_OBJECT
private slots:
    // The file comes in pieces of a fixed size, so a piece may end inside a quote, a CRLF, a UTF-8 sequence or a
    // byte order mark: the cells must not depend on where.
    void cutAnywhere_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QStringList>("rows");
        // "Фрэнк ""Херберт""" unquotes to Фрэнк "Херберт"; the CRLF inside quotes becomes LF in
        // the cell, and the one outside ends the row.
        QTest::newRow("quotes, CRLF, Cyrillic")
            << QByteArray("\"Дюна\",\"Фрэнк \"\"Херберт\"\"\"\r\n\"две\r\nстроки\",x\r\n") << ','
            << QStringList{QStringLiteral("Дюна|Фрэнк \"Херберт\"|"), QStringLiteral("две\nстроки|x|")};
        // A byte order mark inside a bare field is dropped and a quoted field holding only the
        // mark is empty; ="0441172717" loses its guard, and a quote in the middle of a bare field
        // stays literal.
        QTest::newRow("mark inside a field, guard, empty field")
            << QByteArray("Ёл\xEF\xBB\xBFка;;=\"0441172717\"\nа\"б;\"\xEF\xBB\xBF\";в") << ';'
            << QStringList{QStringLiteral("Ёлка||0441172717"), QStringLiteral("а\"б||в")};
        // The first field unquotes to ="=a""b", whose guard gives =a"b; the second, never quoted,
        // keeps its single quotes as they are.
        QTest::newRow("guard with doubled quotes, quote not doubled inside a guard")
            << QByteArray("\"=\"\"=a\"\"\"\"b\"\"\";=\"x\"y\"\n") << ';'
            << QStringList{QStringLiteral("=a\"b|=\"x\"y\"|")};
        // After the closing quote of "ab" the bytes cd join the same cell, giving abcd.
        QTest::newRow("four-byte character, tab, text after a closing quote")
            << QByteArray("\xF0\x9F\x93\x9A\tкнига\n\"ab\"cd\t\n") << '\t'
            << QStringList{QStringLiteral("\U0001F4DA|книга|"), QStringLiteral("abcd||")};
    }

    void cutAnywhere() {
        QFETCH(QByteArray, text);
        QFETCH(char, separator);
        QFETCH(QStringList, rows);
        QCOMPARE(Parse(text, separator, 0), rows);
        // Every cut from byte 1 to the last is tried, so each position inside a multibyte
        // sequence, a quote pair or a CRLF is hit.
        for (qsizetype cut = 1; cut < text.size(); ++cut)
            QVERIFY2(Parse(text, separator, cut) == rows, qPrintable(QStringLiteral("cut at byte %1").arg(cut)));
    }

    void guessSeparator_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<char>("separator");
        // Only the first line counts here: its comma wins though the next line has a semicolon.
        QTest::newRow("comma") << QByteArray("Title,Author\nДюна;x") << ',';
        // A comma between quotes is not counted.
        QTest::newRow("semicolon beats a comma inside quotes") << QByteArray("\"Война, мир\";Толстой") << ';';
        // With one tab and one semicolon in the line, the tab is expected.
        QTest::newRow("tab") << QByteArray("a\tb;c") << '\t';
        // With no separator in the first line the answer is a comma.
        QTest::newRow("none is a comma") << QByteArray("Заглавие\r\na;b") << ',';
    }

    void guessSeparator() {
        QFETCH(QByteArray, text);
        QFETCH(char, separator);
        QCOMPARE(TCsvParser::GuessSeparator(View(text, 0, text.size())), separator);
    }
};

TOMELOG_REGISTER_TEST(TestCsvParser)
#include "TestCsvParser.moc"
