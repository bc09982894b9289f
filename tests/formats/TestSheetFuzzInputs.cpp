#include "FileBytes.h"
#include "TestRegistry.h"

#include "formats/spreadsheet/ImportMask.h"
#include "formats/spreadsheet/SpreadsheetError.h"
#include "formats/spreadsheet/Workbook.h"

#include <QFileInfo>
#include <QTest>

namespace {

QString FuzzFile(const QString& name) {
    return QStringLiteral(TOMELOG_SOURCE_DIR "/tests/formats/data/fuzz/") + name;
}

const QString Refused = QStringLiteral("повреждён");
const QString TooLarge = QStringLiteral("слишком велик для импорта");

} // namespace

// The inputs that made the spreadsheet import crash, leak or let damaged text through when it was fuzzed, each
// kept as the fuzzer found it and read again as the import reads it.
class TestSheetFuzzInputs : public QObject {
    Q_OBJECT
private slots:
    void workbooks_data() {
        QTest::addColumn<QString>("file");
        // Part of the refusal's message.
        QTest::addColumn<QString>("refusal");
        QTest::newRow("xls: FreeXL reports success without a handle for a record it cannot parse")
            << QStringLiteral("xls-record-fails-while-opening.xls") << QStringLiteral("FreeXL, open");
        QTest::newRow("xls: a second DIMENSION of a later sheet past the row limit made FreeXL read past its cells")
            << QStringLiteral("xls-second-dimension-past-limit.xls") << QStringLiteral("предел — 65536 строк");
        QTest::newRow("xls: a directory name longer than its entry made FreeXL read past its buffer")
            << QStringLiteral("xls-directory-name-past-entry.xls") << QStringLiteral("имя в каталоге длиннее 64 байт");
        QTest::newRow("xlsx: an entity in an attribute cut short made orcus read past its buffer")
            << QStringLiteral("xlsx-workbook-entity-cut-short.xlsx") << QStringLiteral("часть «xl/workbook.xml»");
        QTest::newRow("xlsx: shared strings that are no UTF-8 never reach the database")
            << QStringLiteral("xlsx-shared-string-not-utf8.xlsx") << QStringLiteral("часть «xl/sharedStrings.xml»");
    }

    // Each is refused with a message that names the file and says why, before a library reads it wrongly.
    void workbooks() {
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        const QString path = FuzzFile(file);
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        try {
            const TWorkbook book(path);
            QFAIL("the file was read");
        } catch (const ESpreadsheetError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("«") + file + QStringLiteral("»")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
            QVERIFY2(e.message().contains(Refused) || e.message().contains(TooLarge), qPrintable(e.message()));
        }
    }

    void csvFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("csv: a byte order mark inside a field read as a cell that differs by the way it is read")
            << QStringLiteral("csv-byte-order-mark-inside-field.csv");
    }

    // Every cell reads the same as text and as UTF-8, and no stray byte order mark reaches a cell.
    void csvFiles() {
        QFETCH(QString, file);
        const TWorkbook book(FuzzFile(file));
        for (int row = 0; row <= book.LastRow(); ++row)
            for (int column = 0; column < 16; ++column) {
                const QString text = book.CellText(row, column);
                QCOMPARE(text.toUtf8(), book.CellUtf8(row, column));
                QVERIFY(!text.contains(QChar(0xFEFF)));
            }
    }

    void masks_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("a %title% that the mask reads as part of another token gives no title column")
            << QStringLiteral("mask-title-inside-another-token.txt")
            << QStringLiteral("Столбец \"Книга\" (%TITLE%) является обязательным!");
    }

    // The check before an import lets no mask through whose columns the import would read otherwise.
    void masks() {
        QFETCH(QString, file);
        QFETCH(QString, message);
        const QString mask = QString::fromUtf8(FileBytes::Read(FuzzFile(file)));
        QVERIFY(!mask.isEmpty());
        QCOMPARE(TImportMask::CheckSheetFields(FuzzFile(file), mask), message);
        QCOMPARE(TImportMask(mask).ColumnOf(TImportMask::TField::Title), -1);
    }
};

TOMELOG_REGISTER_TEST(TestSheetFuzzInputs)
#include "TestSheetFuzzInputs.moc"
