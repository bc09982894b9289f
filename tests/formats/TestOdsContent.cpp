/*
 * Checks the content.xml that TOdsContent builds from an in-memory row source. Each test gathers
 * the document by calling Next until it returns an empty piece. For a one-sheet document, the data
 * rows after the title row are cut out and compared byte for byte with rows built by the helpers
 * below. The cases cover escaping of the four markup characters at many offsets, with and without
 * a UTF-8 offer from the source; number text taken from each value; and date cells with an ISO
 * value and dd.MM.yyyy text. A 40,000-row list spread over several pieces and sheets must parse as
 * one well-formed document.
 */
#include "MemoryRowSource.h"
#include "SampleRows.h"
#include "TestRegistry.h"

#include "formats/export/OdsContent.h"
#include "formats/export/SheetRows.h"

#include <QDate>
#include <QTest>
#include <QXmlStreamReader>
#include <memory>

using namespace Qt::StringLiterals;

using TKind = TRowSource::TColumnKind;

namespace {

// The whole document, every piece in turn.
QByteArray Content(const TRowSource& source, const TSheetRows& rows, int* pieces = nullptr) {
    TOdsContent content(source, rows);
    QByteArray document;
    int count = 0;
    // An empty piece ends the loop. The increment runs only after a non-empty piece has been
    // appended, so count equals the number of pieces joined.
    for (QByteArrayView piece = content.Next(); !piece.isEmpty(); piece = content.Next(), ++count)
        document += piece;
    if (pieces)
        *pieces = count;
    return document;
}

// The data rows of a one-sheet document: what follows the title row up to the end of the table.
QByteArray DataRows(const QByteArray& document) {
    // The first closing row tag belongs to the title row. The part returned runs from just after
    // it to the table's closing tag, so with several sheets only the first sheet's rows would come
    // back.
    const qsizetype titleEnd = document.indexOf("</table:table-row>") + qsizetype(qstrlen("</table:table-row>"));
    return document.mid(titleEnd, document.indexOf("</table:table>") - titleEnd);
}

// Expected markup of a one-column row holding one string cell. The argument is inserted as it
// stands, so callers pass bytes that are already escaped.
QByteArray TextRow(const QByteArray& escaped) {
    return "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + escaped +
           "</text:p></table:table-cell></table:table-row>";
}

// The same text appears twice, as office:value and as the shown paragraph, so the writer must
// print one form of the number for both.
QByteArray NumberCell(const QByteArray& text) {
    return "<table:table-cell office:value-type=\"float\" office:value=\"" + text + "\"><text:p>" + text +
           "</text:p></table:table-cell>";
}

// The ceDate style, the ISO day in office:date-value and a separately formatted shown text; for
// example, 2024-02-29 is shown as 29.02.2024.
QByteArray DateCell(const QByteArray& iso, const QByteArray& shown) {
    return "<table:table-cell table:style-name=\"ceDate\" office:value-type=\"date\" office:date-value=\"" + iso +
           "\"><text:p>" + shown + "</text:p></table:table-cell>";
}

} // namespace

// content.xml as the rows give it: the cells' bytes, and the pieces that make one document.
class TestOdsContent : public QObject {
    Q_OBJECT
private slots:
    // Most cells are sixteen bytes long, with one markup character at the first or last byte of an
    // eight-byte stretch, or in the bytes after them. A writer that scans several bytes at a time
    // must catch every position.
    void markupEscapedWherever_data() {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("first byte of a word") << "<bcdefghijklmnop"_ba
                                              << "&lt;bcdefghijklmnop"_ba;
        QTest::newRow("last byte of the first word") << "abcdefg>ijklmnop"_ba
                                                     << "abcdefg&gt;ijklmnop"_ba;
        QTest::newRow("first byte of the second word") << "abcdefgh&jklmnop"_ba
                                                       << "abcdefgh&amp;jklmnop"_ba;
        QTest::newRow("last byte of the second word") << "abcdefghijklmno\""_ba
                                                      << "abcdefghijklmno&quot;"_ba;
        QTest::newRow("in the bytes after the words") << "abcdefghij<"_ba
                                                      << "abcdefghij&lt;"_ba;
        QTest::newRow("shorter than a word") << "a&b"_ba
                                             << "a&amp;b"_ba;
        QTest::newRow("a word of markup") << "<>&\"<>&\"x"_ba
                                          << "&lt;&gt;&amp;&quot;&lt;&gt;&amp;&quot;x"_ba;
        // Punctuation other than < > & and the double quote, including the apostrophe, must come
        // through unchanged.
        QTest::newRow("neighbours of markup left alone") << "=?;:'%$#!()*+,-./@[]{}|~^`"_ba
                                                         << "=?;:'%$#!()*+,-./@[]{}|~^`"_ba;
        // Multi-byte letters on both sides of the markup must be copied as they are, with only the
        // markup bytes replaced.
        QTest::newRow("Cyrillic around markup") << "Жёлтый <дом> & сад"_ba
                                                << "Жёлтый &lt;дом&gt; &amp; сад"_ba;
        QTest::newRow("letters past the BMP around markup")
            << "\xF0\x9F\x98\x80&\xF0\x9D\x90\x80\"\xF0\x9F\x98\x80"_ba
            << "\xF0\x9F\x98\x80&amp;\xF0\x9D\x90\x80&quot;\xF0\x9F\x98\x80"_ba;
    }

    void markupEscapedWherever() {
        QFETCH(QByteArray, cell);
        QFETCH(QByteArray, escaped);
        // Each cell is written once from a source that offers UTF-8 and once from one that does
        // not, and both must give the same bytes.
        for (const bool offersUtf8 : {true, false}) {
            TMemoryRowSource source({{u"Title"_s, u"Название"_s, 100, TKind::Text}});
            source.SetOffersUtf8(offersUtf8);
            source.AddRow({cell});
            // One row with a per-sheet bound far above it gives a single sheet, which DataRows
            // needs.
            QCOMPARE(DataRows(Content(source, TSheetRows(1, 1048576))), TextRow(escaped));
        }
    }

    // Each pair is written as first, second, first, second, so each cell must be printed from its
    // own value. For example, 0.1 + 0.2 differs from 0.3 in its last bit and must print as
    // 0.30000000000000004.
    void numbersKeptByTheirOwnValue_data() {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<QByteArray>("firstText");
        QTest::addColumn<QByteArray>("secondText");
        QTest::newRow("the same rating twice") << 5.0 << 5.0 << "5"_ba
                                               << "5"_ba;
        QTest::newRow("a whole number and the next double") << 1.0 << 1.0000000000000002 << "1"_ba
                                                            << "1.0000000000000002"_ba;
        QTest::newRow("equal to the last digit but one") << 0.3 << 0.1 + 0.2 << "0.3"_ba
                                                         << "0.30000000000000004"_ba;
        // The expected exponent forms are 1e+21 for 1e21 and 1.5e-07 for 1.5e-7, with a sign and
        // at least two exponent digits.
        QTest::newRow("large and small") << 1e21 << 1.5e-7 << "1e+21"_ba
                                         << "1.5e-07"_ba;
        QTest::newRow("negative and fraction") << -12.25 << 1234567.0 << "-12.25"_ba
                                               << "1234567"_ba;
    }

    void numbersKeptByTheirOwnValue() {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(QByteArray, firstText);
        QFETCH(QByteArray, secondText);
        TMemoryRowSource source({{u"Pages"_s, u"Страниц"_s, 40, TKind::Number}});
        for (const double value : {first, second, first, second})
            source.AddRow({value});
        QByteArray expected;
        for (const QByteArray& text : {firstText, secondText, firstText, secondText})
            expected += "<table:table-row>" + NumberCell(text) + "</table:table-row>";
        // Four rows fit the single sheet, and each row holds one float cell.
        QCOMPARE(DataRows(Content(source, TSheetRows(4, 1048576))), expected);
    }

    // Each row takes its start from the first list and its finish from the second, and a null
    // QDate stands for an empty cell. The cases repeat days, reach from year 1 to 9999, and move
    // 2^15 and 2^16 days from New Year.
    void datesKeptByTheirDay_data() {
        QTest::addColumn<QList<QDate>>("starts");
        QTest::addColumn<QList<QDate>>("finishes");
        const QDate newYear(2024, 1, 1);
        const QDate leapDay(2024, 2, 29);
        QTest::newRow("the same day in both columns and again later")
            << QList<QDate>{newYear, leapDay, newYear} << QList<QDate>{newYear, QDate(), leapDay};
        QTest::newRow("days centuries apart")
            << QList<QDate>{newYear, QDate(1700, 3, 1), QDate(2300, 12, 31), QDate(1700, 3, 1), newYear}
            << QList<QDate>{QDate(9999, 12, 31), QDate(1, 1, 1), QDate(9999, 12, 31), QDate(1, 1, 1), QDate()};
        QTest::newRow("days powers of two apart")
            << QList<QDate>{newYear,
                            newYear.addDays(1 << 15),
                            newYear.addDays(1 << 16),
                            newYear.addDays(-(1 << 15)),
                            newYear.addDays(-(1 << 16)),
                            newYear}
            << QList<QDate>{newYear.addDays(1 << 16),    newYear,
                            newYear.addDays(-(1 << 16)), QDate(),
                            newYear.addDays(1 << 15),    newYear.addDays(-(1 << 15))};
    }

    void datesKeptByTheirDay() {
        QFETCH(QList<QDate>, starts);
        QFETCH(QList<QDate>, finishes);
        TMemoryRowSource source(
            {{u"StartDate"_s, u"Начато"_s, 60, TKind::Date}, {u"FinishDate"_s, u"Прочитано"_s, 60, TKind::Date}});
        QByteArray expected;
        // A missing day is expected as a bare self-closing cell, with no style and no value.
        auto cell = [](const QDate& date) {
            return date.isValid()
                       ? DateCell(date.toString(Qt::ISODate).toLatin1(), date.toString(u"dd.MM.yyyy"_s).toLatin1())
                       : "<table:table-cell/>"_ba;
        };
        // The rows hold the number SampleRows::Julian gives for a day, or a null QVariant where
        // there is none, while the expected cells are built from the QDate itself.
        auto value = [](const QDate& date) { return date.isValid() ? QVariant(SampleRows::Julian(date)) : QVariant(); };
        for (qsizetype row = 0; row < starts.size(); ++row) {
            source.AddRow({value(starts.at(row)), value(finishes.at(row))});
            expected += "<table:table-row>" + cell(starts.at(row)) + cell(finishes.at(row)) + "</table:table-row>";
        }
        // The row count is read after every row has been added, so the whole list lies on one
        // sheet.
        QCOMPARE(DataRows(Content(source, TSheetRows(source.RowCount(), 1048576))), expected);
    }

    // Rows carry on from one piece into the next and from one sheet into the next, each sheet with its titles.
    void piecesMakeOneDocument() {
        TMemoryRowSource source(
            {{u"Title"_s, u"Название"_s, 100, TKind::Text}, {u"Comment"_s, u"Комментарий"_s, 100, TKind::Text}});
        // At 15,001 rows a sheet, 40,000 rows give sheets of 15,001, 15,001 and 9,998 rows, which
        // is the three sheets checked at the end.
        constexpr int RowCount = 40000;
        constexpr int SheetRows = 15001;
        source.Reserve(RowCount);
        source.SetOffersUtf8(true);
        for (int row = 0; row < RowCount; ++row)
            source.AddRow({"Строка " + QByteArray::number(row),
                           QByteArray("Длинный комментарий, чтобы строк хватило на несколько кусков")});
        const TSheetRows rows(RowCount, SheetRows);
        int pieces = 0;
        QXmlStreamReader xml(Content(source, rows, &pieces));
        QVERIFY(pieces > 1);
        int sheets = 0;
        int rowInSheet = 0;
        int next = 0;
        // Set at each row start and cleared at its first paragraph, so only the first column's
        // text is compared.
        bool firstCell = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == "table"_L1) {
                // Sheets are named by TSheetRows::SheetName with indices counted from zero in
                // document order.
                QCOMPARE(xml.attributes().value("table:name"_L1).toString(), TSheetRows::SheetName(sheets));
                ++sheets;
                rowInSheet = 0;
            } else if (xml.name() == "table-row"_L1) {
                firstCell = true;
                ++rowInSheet;
            } else if (xml.name() == "p"_L1 && firstCell) {
                firstCell = false;
                // The first row of every sheet is the title row with the first column's caption.
                // Other rows must carry the running number next, so a row lost or repeated at a
                // piece or sheet boundary breaks the sequence.
                const QString expected = rowInSheet == 1 ? u"Название"_s : u"Строка "_s + QString::number(next++);
                QCOMPARE(xml.readElementText(), expected);
            }
        }
        // A reader error, from bad markup or a document cut between pieces, would end the loop
        // early.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // Every row must have been seen exactly once across all sheets.
        QCOMPARE(sheets, 3);
        QCOMPARE(next, RowCount);
    }
};

TOMELOG_REGISTER_TEST(TestOdsContent)
#include "TestOdsContent.moc"
