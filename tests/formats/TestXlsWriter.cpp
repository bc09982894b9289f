#include "MemoryRowSource.h"
#include "SampleRows.h"
#include "SheetReader.h"
#include "TestRegistry.h"

#include "formats/export/XlsWriter.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using TKind = TRowSource::TColumnKind;

namespace {

// The count of distinct strings the workbook's string table declares: the SST record among the globals, which
// start the stream in the first sector after the header.
int SharedStringCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    for (qsizetype at = 512; at + 12 <= bytes.size();) {
        const auto type = qFromLittleEndian<quint16>(bytes.constData() + at);
        const auto length = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
        if (type == 0x00FC)
            return int(qFromLittleEndian<quint32>(bytes.constData() + at + 8));
        if (type == 0x000A)
            break;
        at += 4 + length;
    }
    return -1;
}

} // namespace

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

    void repeatedTextsShareOneString_data() {
        QTest::addColumn<QList<QByteArray>>("first");
        QTest::addColumn<QList<QByteArray>>("second");
        QTest::addColumn<QStringList>("expectedFirst");
        QTest::addColumn<QStringList>("expectedSecond");
        QList<QByteArray> pool;
        for (int i = 0; i < 7; ++i)
            pool << QByteArray("книга ") + QByteArray::number(i);
        QList<QByteArray> first, second;
        for (int row = 0; row < 200; ++row) {
            first << pool.at(row % 7);
            second << pool.at(row * 3 % 7);
        }
        auto texts = [](const QList<QByteArray>& cells) {
            QStringList list;
            for (const QByteArray& cell : cells)
                list << QString::fromUtf8(cell);
            return list;
        };
        QTest::newRow("repeats within and across batches of rows") << first << second << texts(first) << texts(second);
        // A text cleaned on the way (a control character becomes a space) is the same string as its plain twin.
        QList<QByteArray> controls, plain;
        for (int row = 0; row < 70; ++row) {
            controls << (row % 2 ? QByteArray("a\001b") : QByteArray("a b"));
            plain << (row % 3 ? QByteArray("a b") : QByteArray("c\002d"));
        }
        QStringList cleanedFirst(70, QStringLiteral("a b")), cleanedSecond;
        for (int row = 0; row < 70; ++row)
            cleanedSecond << (row % 3 ? QStringLiteral("a b") : QStringLiteral("c d"));
        QTest::newRow("a cleaned text and its plain twin") << controls << plain << cleanedFirst << cleanedSecond;
        // Thousands of strings make the table grow several times, then each is met again.
        QList<QByteArray> many, reversed;
        for (int row = 0; row < 3000; ++row)
            many << QByteArray::number(row * 7919);
        for (int row = 2999; row >= 0; --row)
            reversed << many.at(row);
        QTest::newRow("a table grown while rows repeat") << many << reversed << texts(many) << texts(reversed);
        // Long texts fill more than one block of kept bytes.
        QList<QByteArray> longTexts, again;
        for (int row = 0; row < 300; ++row)
            longTexts << QByteArray::number(row) + QByteArray(8000, 'x');
        for (int row = 0; row < 300; ++row)
            again << longTexts.at((row * 17) % 300);
        QTest::newRow("long texts over several blocks") << longTexts << again << texts(longTexts) << texts(again);
    }

    // Every text is written once in the string table however often its cells repeat it, and every cell shows
    // its own text.
    void repeatedTextsShareOneString() {
        QFETCH(QList<QByteArray>, first);
        QFETCH(QList<QByteArray>, second);
        QFETCH(QStringList, expectedFirst);
        QFETCH(QStringList, expectedSecond);
        TMemoryRowSource source({{QStringLiteral("A"), QStringLiteral("Первый"), 90, TKind::Text},
                                 {QStringLiteral("B"), QStringLiteral("Второй"), 90, TKind::Text}});
        for (int row = 0; row < first.size(); ++row)
            source.AddRow({first.at(row), second.at(row)});
        // As the grid does: plain texts come as their bytes, the rest as texts.
        source.SetOffersUtf8(true);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("repeated.xls"));
        TXlsWriter(source, path).Write();
        const QSet<QString> distinct = QSet<QString>(expectedFirst.begin(), expectedFirst.end()) +
                                       QSet<QString>(expectedSecond.begin(), expectedSecond.end());
        // The two titles are strings of their own.
        QCOMPARE(SharedStringCount(path), distinct.size() + 2);
        const QList<TReadSheet> sheets = SheetReader::ReadXls(path);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.at(0).Rows.size(), first.size() + 1);
        for (int row = 0; row < first.size(); ++row) {
            QCOMPARE(sheets.at(0).Rows.at(row + 1).at(0).Text, expectedFirst.at(row));
            QCOMPARE(sheets.at(0).Rows.at(row + 1).at(1).Text, expectedSecond.at(row));
        }
    }
};

TOMELOG_REGISTER_TEST(TestXlsWriter)
#include "TestXlsWriter.moc"
