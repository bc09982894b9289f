#include "TestRegistry.h"

#include "formats/spreadsheet/PackageSizes.h"
#include "formats/spreadsheet/SheetLimits.h"
#include "formats/spreadsheet/SpreadsheetError.h"

#include <QTest>

namespace {

constexpr qint64 MB = qint64(1) << 20;

// Parts in the order of the central directory, with the sizes it states.
using TParts = QList<PackageSizes::TPart>;

PackageSizes::TPart Part(const char* name, qint64 size, qint64 packed) {
    return {QByteArray(name), size, packed};
}

} // namespace

Q_DECLARE_METATYPE(TParts)

// The zip bomb check on what the central directory states, before any part is unpacked.
class TestPackageSizes : public QObject {
    Q_OBJECT

private slots:
    void sizes_data() {
        QTest::addColumn<TParts>("parts");
        // Part of the refusal's message; empty when the package is read.
        QTest::addColumn<QString>("refusal");
        const QString dense = QStringLiteral("предел — 256 МБ частей, сжатых больше чем в 100 раз");
        const QString total = QStringLiteral("предел — 4096 МБ");
        QTest::newRow("a real sheet of a million rows: 300 MB packed 10 times")
            << TParts{Part("xl/worksheets/sheet1.xml", 300 * MB, 30 * MB), Part("xl/styles.xml", 5000, 700)}
            << QString();
        QTest::newRow("a sheet of 1,048,576 rows and many columns: 2 GB packed 12 times")
            << TParts{Part("xl/worksheets/sheet1.xml", 2048 * MB, 170 * MB)} << QString();
        QTest::newRow("a part exactly at the ratio") << TParts{Part("content.xml", 500 * MB, 5 * MB)} << QString();
        QTest::newRow("a small part packed a thousand times") << TParts{Part("xl/styles.xml", MB, 1000)} << QString();
        QTest::newRow("dense parts within the bound together")
            << TParts{Part("a.xml", 128 * MB, 128 * 1024), Part("b.xml", 128 * MB, 128 * 1024)} << QString();
        QTest::newRow("a bomb: 2 GB packed a thousand times")
            << TParts{Part("xl/worksheets/sheet1.xml", 2048 * MB, 2 * MB)}
            << QStringLiteral("часть «xl/worksheets/sheet1.xml» распаковывается в 2048 МБ, в 1024 раз больше");
        QTest::newRow("dense parts past the bound together")
            << TParts{Part("a.xml", 200 * MB, 200 * 1024), Part("b.xml", 200 * MB, 200 * 1024)}
            << QStringLiteral("часть «b.xml»");
        QTest::newRow("a big part that states no packed size")
            << TParts{Part("content.xml", 300 * MB, 0)} << QStringLiteral("часть «content.xml»");
        QTest::newRow("parts of real ratios past 4 GB together")
            << TParts{Part("a.xml", 2048 * MB, 200 * MB), Part("b.xml", 2048 * MB, 200 * MB),
                      Part("c.xml", 10 * MB, MB)}
            << total;
        // The dense bound names its ratio too.
        QTest::newRow("the dense bound's message") << TParts{Part("x.xml", 300 * MB, 1)} << dense;
    }

    // A part far more compressed than real sheets and large, or a package beyond what the limits can need, is
    // refused with the part and the bound named; real big parts pass.
    void sizes() {
        QFETCH(TParts, parts);
        QFETCH(QString, refusal);
        const QString path = QStringLiteral("/tmp/книга.xlsx");
        try {
            PackageSizes::Check(path, std::vector<PackageSizes::TPart>(parts.cbegin(), parts.cend()));
            QVERIFY2(refusal.isEmpty(), "the package was let through");
        } catch (const ESpreadsheetError& e) {
            QVERIFY2(!refusal.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("«книга.xlsx»")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("слишком велик для импорта")), qPrintable(e.message()));
        }
    }
};

TOMELOG_REGISTER_TEST(TestPackageSizes)
#include "TestPackageSizes.moc"
