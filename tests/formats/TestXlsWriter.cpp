#include "MemoryRowSource.h"
#include "SampleRows.h"
#include "SheetReader.h"
#include "TestRegistry.h"

#include "formats/export/XlsWriter.h"

#include <QTemporaryDir>
#include <QTest>

using TKind = TRowSource::TColumnKind;

class TestXlsWriter : public QObject {
    Q_OBJECT
private slots:
    void rowsBeyondOneSheetContinue_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("dataRowsPerSheet");
        QTest::newRow("one sheet full") << 65535 << QList<int>{65535};
        QTest::newRow("one row more") << 65536 << QList<int>{65535, 1};
        QTest::newRow("three sheets") << 140000 << QList<int>{65535, 65535, 8930};
    }

    // A sheet holds 65,536 rows: the title row and 65,535 data rows; the rest go on, each sheet with the title
    // row again, in order.
    void rowsBeyondOneSheetContinue() {
        QFETCH(int, rows);
        QFETCH(QList<int>, dataRowsPerSheet);
        TMemoryRowSource source({{QStringLiteral("N"), QStringLiteral("Номер"), 40, TKind::Number},
                                 {QStringLiteral("T"), QStringLiteral("Текст"), 90, TKind::Text}});
        source.Reserve(rows);
        for (int row = 0; row < rows; ++row)
            source.AddRow({row, QStringLiteral("строка %1").arg(row)});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.xls"));
        QCOMPARE(TXlsWriter(source, path).Write(), dataRowsPerSheet.size());
        const QList<TReadSheet> sheets = SheetReader::ReadXls(path);
        QCOMPARE(sheets.size(), dataRowsPerSheet.size());
        int next = 0;
        for (int sheet = 0; sheet < sheets.size(); ++sheet) {
            const TReadSheet& read = sheets.at(sheet);
            QCOMPARE(read.Name, QStringLiteral("Лист%1").arg(sheet + 1));
            QCOMPARE(read.Rows.size(), dataRowsPerSheet.at(sheet) + 1);
            QCOMPARE(read.Rows.at(0).at(0).Text, QStringLiteral("Номер"));
            QCOMPARE(read.Rows.at(0).at(1).Text, QStringLiteral("Текст"));
            for (int row = 1; row < read.Rows.size(); ++row, ++next) {
                QCOMPARE(read.Rows.at(row).at(0).Value, double(next));
                QCOMPARE(read.Rows.at(row).at(1).Text, QStringLiteral("строка %1").arg(next));
            }
        }
        QCOMPARE(next, rows);
    }

    void longStringsCrossRecords_data() {
        QTest::addColumn<QStringList>("texts");
        const QString latin = QStringLiteral("abcdefghij").repeated(2000);
        const QString cyrillic = QStringLiteral("абвгдеёжзи").repeated(1000);
        // FreeXL 1.0.6 misreads a string that runs on through a second CONTINUE record, so each string here
        // crosses at most one record end; the grids hold at most 255 bytes a cell anyway.
        QTest::newRow("one-byte characters") << QStringList{latin.left(12000), latin.left(8219), latin.left(3)};
        QTest::newRow("two-byte characters")
            << QStringList{cyrillic.left(5000), cyrillic.left(4109), cyrillic.left(4110)};
        QStringList mixed;
        // Every offset of a string's start against the record end, in both widths.
        for (int length = 1; length < 300; ++length)
            mixed << latin.left(length) + QString::number(length) << cyrillic.left(length) + QString::number(length);
        QTest::newRow("mixed widths at every offset") << mixed;
    }

    // Shared strings longer than a record go on in CONTINUE records, a split string carrying its width again.
    void longStringsCrossRecords() {
        QFETCH(QStringList, texts);
        TMemoryRowSource source({{QStringLiteral("T"), QStringLiteral("Текст"), 90, TKind::Text}});
        for (const QString& text : texts)
            source.AddRow({text});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.xls"));
        TXlsWriter(source, path).Write();
        const QList<TReadSheet> sheets = SheetReader::ReadXls(path);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.at(0).Rows.size(), texts.size() + 1);
        for (int row = 0; row < texts.size(); ++row)
            QCOMPARE(sheets.at(0).Rows.at(row + 1).at(0).Text, texts.at(row));
    }
};

TOMELOG_REGISTER_TEST(TestXlsWriter)
#include "TestXlsWriter.moc"
