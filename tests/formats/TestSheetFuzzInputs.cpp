#include "FileBytes.h"
#include "TempDatabase.h"
#include "TestRegistry.h"

#include "formats/spreadsheet/ImportMask.h"
#include "formats/spreadsheet/SheetStaging.h"
#include "formats/spreadsheet/SpreadsheetError.h"
#include "formats/spreadsheet/Workbook.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString FuzzFile(const QString& name) {
    return QStringLiteral(TOMELOG_SOURCE_DIR "/tests/formats/data/fuzz/") + name;
}

const QString Refused = QStringLiteral("повреждён");
const QString TooLarge = QStringLiteral("слишком велик для импорта");

// The hexadecimal bytes of every text staged into Lists_move.
QStringList StagedHex(TTempDatabase& db) {
    TDataSet query(db.DB());
    query.SetSQL(QStringLiteral("SELECT hex(Title) AS T, hex(LName) AS L, hex(FName) AS F, hex(PName) AS P, "
                                "hex(Rating) AS R, hex(Comment) AS C FROM Lists_move"));
    query.Open();
    QStringList texts;
    for (query.First(); !query.Eof(); query.Next())
        for (const char* field : {"T", "L", "F", "P", "R", "C"})
            texts << query.FieldByName(QLatin1String(field)).AsString();
    query.Close();
    return texts;
}

} // namespace

// The inputs that made the spreadsheet import crash, leak or stage the wrong text when it was fuzzed, each kept
// as the fuzzer found it and read again as the import reads it.
class TestSheetFuzzInputs : public QObject {
    Q_OBJECT
private slots:
    void workbooks_data() {
        QTest::addColumn<QString>("file");
        // Part of the refusal's message; empty when the file must be read.
        QTest::addColumn<QString>("refusal");
        QTest::newRow("xls: FreeXL reports success without a handle for a record it cannot parse")
            << QStringLiteral("xls-record-fails-while-opening.xls") << QStringLiteral("FreeXL, open");
        QTest::newRow("xls: a second DIMENSION of a later sheet past the row limit made FreeXL read past its cells")
            << QStringLiteral("xls-second-dimension-past-limit.xls") << QStringLiteral("предел — 65536 строк");
        QTest::newRow("xls: a directory name longer than its entry made FreeXL read past its buffer")
            << QStringLiteral("xls-directory-name-past-entry.xls") << QStringLiteral("имя в каталоге длиннее 64 байт");
        QTest::newRow("xlsx: shared strings that are no UTF-8 are staged as the preview shows them")
            << QStringLiteral("xlsx-shared-string-not-utf8.xlsx") << QString();
    }

    // A refused file is refused with a message naming it; a read one gives every cell as valid UTF-8, the same in
    // both readings, and stages exactly those bytes.
    void workbooks() {
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        const QString path = FuzzFile(file);
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        if (!refusal.isEmpty()) {
            try {
                const TWorkbook book(path);
                QFAIL("the file was read");
            } catch (const ESpreadsheetError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("«") + file + QStringLiteral("»")),
                         qPrintable(e.message()));
                QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
                QVERIFY2(e.message().contains(Refused) || e.message().contains(TooLarge), qPrintable(e.message()));
            }
            return;
        }
        const TWorkbook book(path);
        QVERIFY(book.LastRow() >= 0);
        QStringList expected;
        for (int row = 0; row <= book.LastRow(); ++row)
            for (int column = 0; column < 6; ++column) {
                const QByteArray utf8 = book.CellUtf8(row, column);
                QVERIFY2(QByteArrayView(utf8).isValidUtf8(),
                         qPrintable(QStringLiteral("row %1, column %2").arg(row).arg(column)));
                QCOMPARE(utf8, book.CellText(row, column).toUtf8());
                expected << QString::fromLatin1(utf8.toHex().toUpper());
            }
        TTempDatabase db(true);
        db.DB().StartTransaction();
        const TSheetStaging::TResult result = TSheetStaging(db.DB()).Stage(
            book, TImportMask(QStringLiteral("%TITLE% %LNAME% %FNAME% %PNAME% %RATING% %COMMENT%")), 1);
        QCOMPARE(result.RowsRead, book.LastRow() + 1);
        const QStringList staged = StagedHex(db);
        QVERIFY(!staged.isEmpty());
        for (const QString& text : staged)
            QVERIFY2(expected.contains(text), qPrintable(text));
        db.DB().Rollback();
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
