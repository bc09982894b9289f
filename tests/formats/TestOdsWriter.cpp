#include "SampleRows.h"
#include "TestRegistry.h"

#include "formats/export/OdsWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

struct TLocalHeader {
    QByteArray Name;
    int Version = 0;
    bool Zip64 = false;
};

// The local headers of a zip file in their order, walked from the start as a streaming reader walks them.
QList<TLocalHeader> LocalHeaders(const QByteArray& file) {
    QList<TLocalHeader> headers;
    qsizetype at = 0;
    while (file.mid(at, 4) == "PK\x03\x04"_ba && at + 30 <= file.size()) {
        const auto* bytes = reinterpret_cast<const uchar*>(file.constData() + at);
        const quint32 packed = qFromLittleEndian<quint32>(bytes + 18);
        const quint16 nameSize = qFromLittleEndian<quint16>(bytes + 26);
        const quint16 extraSize = qFromLittleEndian<quint16>(bytes + 28);
        TLocalHeader header{file.mid(at + 30, nameSize), qFromLittleEndian<quint16>(bytes + 4), false};
        // The extra fields: a Zip64 one has the id 1.
        for (qsizetype field = at + 30 + nameSize; field + 4 <= at + 30 + nameSize + extraSize;) {
            const auto* extra = reinterpret_cast<const uchar*>(file.constData() + field);
            header.Zip64 |= qFromLittleEndian<quint16>(extra) == 1;
            field += 4 + qFromLittleEndian<quint16>(extra + 2);
        }
        headers.append(header);
        at += 30 + nameSize + extraSize + qsizetype(packed);
    }
    return headers;
}

} // namespace

class TestOdsWriter : public QObject {
    Q_OBJECT
private slots:
    void smallFileHasPlainHeaders_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("no rows") << 0;
        QTest::newRow("2,000 rows") << 2000;
    }

    // Every reader knows the zip headers of sizes told before the data; a file that has no need of Zip64 sizes
    // carries none.
    void smallFileHasPlainHeaders() {
        QFETCH(int, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Журнал.ods"_s);
        TOdsWriter(*SampleRows::Journal(rows), path).Write();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<TLocalHeader> headers = LocalHeaders(file.readAll());
        QCOMPARE(headers.size(), 4);
        QCOMPARE(headers.first().Name, "mimetype"_ba);
        QCOMPARE(headers.last().Name, "content.xml"_ba);
        for (const TLocalHeader& header : headers) {
            QVERIFY2(!header.Zip64, header.Name.constData());
            QVERIFY2(header.Version <= 20, header.Name.constData());
        }
    }
};

TOMELOG_REGISTER_TEST(TestOdsWriter)
#include "TestOdsWriter.moc"
