#include "TestRegistry.h"

#include "formats/export/TextCells.h"

#include <QByteArrayList>
#include <QTest>

using namespace Qt::StringLiterals;

// The kept cells of a text file come back as they went in, in their order, wherever the blocks end.
class TestTextCells : public QObject {
    Q_OBJECT
private slots:
    void cellsComeBackAsAppended_data() {
        QTest::addColumn<qsizetype>("blockSize");
        QTest::addColumn<QByteArrayList>("cells");
        QTest::addColumn<qsizetype>("blocks");
        const QByteArray cyrillic = u"Война и мир"_s.toUtf8();
        const QByteArray pastBmp = u"Смайл \U0001F600 и \U0001D538"_s.toUtf8();
        QTest::newRow("none") << qsizetype(64) << QByteArrayList() << qsizetype(0);
        QTest::newRow("empty and NULL") << qsizetype(64) << QByteArrayList{""_ba, QByteArray(), "a"_ba} << qsizetype(1);
        QTest::newRow("Cyrillic and past the BMP")
            << qsizetype(1024) << QByteArrayList{cyrillic, pastBmp, cyrillic} << qsizetype(1);
        // The length's header grows from one byte to nine at 255 bytes.
        QTest::newRow("254 and 255 bytes")
            << qsizetype(1024) << QByteArrayList{QByteArray(254, 'a'), QByteArray(255, 'b'), "c"_ba} << qsizetype(1);
        // 2 bytes of header and 30 of text fill a 32-byte block to its end; the next cell starts the next block.
        QTest::newRow("a block filled exactly")
            << qsizetype(32) << QByteArrayList{QByteArray(30, 'a'), "b"_ba, QByteArray(27, 'c'), "dd"_ba}
            << qsizetype(3);
        QTest::newRow("a cell that does not fit the rest of a block")
            << qsizetype(32) << QByteArrayList{QByteArray(20, 'a'), QByteArray(20, 'b'), QByteArray(20, 'c')}
            << qsizetype(3);
        QTest::newRow("a cell longer than a block, among short ones")
            << qsizetype(64) << QByteArrayList{"a"_ba, QByteArray(1000, 'x'), "b"_ba, QByteArray(), "c"_ba}
            << qsizetype(3);
        QByteArrayList many;
        for (int i = 0; i < 3000; ++i)
            many.append(i % 7 == 0 ? QByteArray() : (cyrillic + QByteArray::number(i)).repeated(i % 5));
        QTest::newRow("thousands over many blocks") << qsizetype(4096) << many << qsizetype(-1);
    }

    void cellsComeBackAsAppended() {
        QFETCH(qsizetype, blockSize);
        QFETCH(QByteArrayList, cells);
        QFETCH(qsizetype, blocks);
        TTextCells kept(blockSize);
        for (qsizetype i = 0; i < cells.size(); ++i)
            kept.Append(cells[i], uchar(i % 252));
        if (blocks >= 0)
            QCOMPARE(kept.Blocks(), blocks);
        else
            QVERIFY(kept.Blocks() > 1);
        TTextCells::TReader reader(kept);
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const TTextCells::TCell cell = reader.Next();
            QVERIFY2(cell.Bytes == cells[i], qPrintable(u"cell %1"_s.arg(i)));
            QCOMPARE(int(cell.Width), int(i % 252));
        }
        // Past the last cell only empty ones.
        const TTextCells::TCell after = reader.Next();
        QVERIFY(after.Bytes.isEmpty());
        QCOMPARE(int(after.Width), 0);
    }
};

TOMELOG_REGISTER_TEST(TestTextCells)
#include "TestTextCells.moc"
