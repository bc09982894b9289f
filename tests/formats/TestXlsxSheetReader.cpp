/*
 * Builds xlsx files by swapping XML parts into a fixture workbook and checks the cell texts
 * TWorkbook reads from the first sheet. Each data row names part paths and their new contents.
 * Workbook writes them one after another, each step into a new file in the temporary directory,
 * and RowText joins the cells of one row with '|' so a single comparison covers them all. The
 * expected text also sets how many columns are read: one more than its count of bars.
 */
#include "SheetFiles.h"
#include "TestRegistry.h"

#include "formats/spreadsheet/Workbook.h"

#include <QDir>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace {

using TParts = QList<QPair<QString, QByteArray>>;

// The first sheet's part; all the rows here replace only this sheet.
const QString SheetPart = QStringLiteral("xl/worksheets/sheet1.xml");

// The rows are pasted in without escaping, so callers pass well-formed row XML with entities
// already escaped, as in "A1&amp;\"x\"".
QByteArray Sheet(const QString& rows) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<sheetData>%1</sheetData></worksheet>")
        .arg(rows)
        .toUtf8();
}

// Both %1 placeholders take root, so the opening and closing tags match: Main("sst", x) gives <sst
// xmlns=...>x</sst>.
QByteArray Main(const char* root, const QString& inside) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><%1 "
                          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">%2</%1>")
        .arg(QLatin1StringView(root), inside)
        .toUtf8();
}

// The fixture xlsx with its parts replaced one after the other.
QString Workbook(const QDir& dir, const TParts& parts) {
    // Each step reads the file the step before wrote, so later replacements sit on top of earlier
    // ones. With two parts, step0.xlsx comes from the fixture, step1.xlsx from step0, and step1 is
    // returned; with no parts, the fixture path itself is returned.
    QString source = SheetFiles::Fixture(QStringLiteral("xlsx"));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString target = dir.filePath(QStringLiteral("step%1.xlsx").arg(i));
        SheetFiles::ReplacePart(source, target, parts[i].first, parts[i].second);
        source = target;
    }
    return source;
}

// Row and columns count from 0. An empty cell leaves nothing between its bars, so "1|б|" means the
// third cell reads empty.
QString RowText(const TWorkbook& book, int row, int columns) {
    QStringList cells;
    for (int column = 0; column < columns; ++column)
        cells << book.CellText(row, column);
    return cells.join(QLatin1Char('|'));
}

} // namespace

// Lets the TParts column be declared with addColumn and read back with QFETCH.
Q_DECLARE_METATYPE(TParts)

// The xlsx reader streams the shared strings, the cell formats and the first sheet itself; each row is one thing
// real writers put in those parts.
class TestXlsxSheetReader : public QObject {
    Q_OBJECT

private slots:
    // In the cell-formats row, s indexes cellXfs only. s=0 is the general format, so 44263 stays
    // as it is. s=1 uses custom format 170 and shows 08.03.2021. s=2 uses built-in 20, and 0.4375
    // of a day is 10.5 hours, which shows as 10:30:00. s=9 lies past the three cell formats and
    // shows the plain 5.
    void cells_data() {
        QTest::addColumn<TParts>("parts");
        QTest::addColumn<QString>("firstRow");
        // The runs join as "Вой" + "на " (the preserved trailing space kept), and the rPh text is
        // left out, giving "Война ". &amp; reads back as &.
        QTest::newRow("rich shared strings keep their characters, phonetic runs are not the text")
            << TParts{{QStringLiteral("xl/sharedStrings.xml"),
                       Main("sst", QStringLiteral("<si><r><rPr><b/></rPr><t>Вой</t></r><r><t xml:space=\"preserve\">на "
                                                  "</t></r><rPh sb=\"0\" eb=\"1\"><t>ヴォ</t></rPh></si>"
                                                  "<si><t>и &amp; мир</t></si>"))},
                      {SheetPart, Sheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                                                       "<c r=\"B1\" t=\"s\"><v>1</v></c></row>"))}}
            << QStringLiteral("Война |и & мир");
        // Style 2 of the fixture is its date format.
        QTest::newRow("a workbook counting its dates from 1904")
            << TParts{{QStringLiteral("xl/workbook.xml"),
                       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas."
                                      "openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas."
                                      "openxmlformats.org/officeDocument/2006/relationships\"><workbookPr "
                                      "date1904=\"1\"/><sheets><sheet name=\"Книги\" sheetId=\"1\" r:id=\"rId2\"/>"
                                      "</sheets></workbook>")
                           .toUtf8()},
                      {SheetPart, Sheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" s=\"2\"><v>0</v></c>"
                                                       "<c r=\"B1\" s=\"2\"><v>44262</v></c></row>"))}}
            << QStringLiteral("01.01.1904|08.03.2025");
        // Typed dates are ISO text, not serials; both the date-time and the bare date show as the
        // day alone.
        QTest::newRow("dates written as ISO text (t=\"d\")")
            << TParts{{SheetPart, Sheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"d\"><v>2021-03-08T10:30:00</v>"
                                                       "</c><c r=\"B1\" t=\"d\"><v>2021-03-08</v></c></row>"))}}
            << QStringLiteral("08.03.2021|08.03.2021");
        // Cell styles (cellStyleXfs) are not what cells name: s counts the cell formats only; the number formats of
        // conditional formatting (dxfs) are not the workbook's.
        QTest::newRow("cell formats by their number format, cell styles and conditional formats not counted")
            << TParts{{QStringLiteral("xl/styles.xml"),
                       Main("styleSheet",
                            QStringLiteral(
                                "<numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"dd.mm.yyyy\"/>"
                                "</numFmts><cellStyleXfs count=\"2\"><xf numFmtId=\"170\"/><xf "
                                "numFmtId=\"20\"/></cellStyleXfs><cellXfs count=\"3\"><xf numFmtId=\"0\"/>"
                                "<xf numFmtId=\"170\"/><xf numFmtId=\"20\"/></cellXfs><dxfs count=\"1\"><dxf><numFmt "
                                "numFmtId=\"170\" formatCode=\"0.00\"/></dxf></dxfs>"))},
                      {SheetPart, Sheet(QStringLiteral("<row r=\"1\"><c r=\"A1\" s=\"0\"><v>44263</v></c>"
                                                       "<c r=\"B1\" s=\"1\"><v>44263</v></c><c r=\"C1\" s=\"2\">"
                                                       "<v>0.4375</v></c><c r=\"D1\" s=\"9\"><v>5</v></c></row>"))}}
            << QStringLiteral("44263|08.03.2021|10:30:00|5");
        // The unreferenced cells of row one take columns A and B. The second row has no r, so it
        // becomes row 2, and its C2 cell is not in row 0; the third column of row 0 therefore
        // reads empty.
        QTest::newRow("cells and rows without references follow the ones before")
            << TParts{{SheetPart, Sheet(QStringLiteral("<row><c><v>1</v></c><c t=\"inlineStr\"><is><t>б</t></is>"
                                                       "</c></row><row><c r=\"C2\"><v>2</v></c></row>"))}}
            << QStringLiteral("1|б|");
        // The cached <v> is shown, not the <f> text. An error cell (t="e") reads empty, and
        // boolean 0 reads as "ЛОЖЬ".
        QTest::newRow("a formula's value, not its text; an error reads empty")
            << TParts{{SheetPart,
                       Sheet(QStringLiteral("<row r=\"1\"><c r=\"A1\"><f>SUM(B1:B2)</f><v>7</v></c><c r=\"B1\" "
                                            "t=\"str\"><f>A1&amp;\"x\"</f><v>7x</v></c><c r=\"C1\" t=\"e\"><f>1/0"
                                            "</f><v>#DIV/0!</v></c><c r=\"D1\" t=\"b\"><v>0</v></c></row>"))}}
            << QStringLiteral("7|7x||ЛОЖЬ");
    }

    void cells() {
        QFETCH(TParts, parts);
        QFETCH(QString, firstRow);
        QTemporaryDir dir;
        const TWorkbook book(Workbook(QDir(dir.path()), parts));
        // For "7|7x||ЛОЖЬ", three bars make four columns read.
        QCOMPARE(RowText(book, 0, int(firstRow.count(QLatin1Char('|'))) + 1), firstRow);
    }

    // A cell without a reference in a row of its own starts that row's columns again.
    void rowsWithoutReferences() {
        QTemporaryDir dir;
        const TWorkbook book(
            Workbook(QDir(dir.path()),
                     {{SheetPart,
                       Sheet(QStringLiteral("<row><c><v>1</v></c></row><row><c><v>2</v></c><c><v>3</v></c></row>"))}}));
        // The second row starts again at column A rather than going on after the first row's A, so
        // its cells read "2|3".
        QCOMPARE(RowText(book, 1, 2), QStringLiteral("2|3"));
        // Two rows without references give rows 0 and 1, so the last row index is 1.
        QCOMPARE(book.LastRow(), 1);
    }
};

TOMELOG_REGISTER_TEST(TestXlsxSheetReader)
#include "TestXlsxSheetReader.moc"
