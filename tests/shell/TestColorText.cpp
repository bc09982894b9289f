/*
 * Checks ColorText's conversion between QColor and text. The text is a "cl" colour name, "$" with
 * hex digits, or a decimal number, where the lowest byte is red and the third byte is blue. ToText
 * writes a name when the colour has one and otherwise "$00" plus six hex digits, dropping alpha.
 * FromText accepts names in any letter case, two aliases that are only read, hex and decimal. It
 * refuses anything else, including values over 24 bits. The round-trip test checks that no two
 * writable names share a value.
 */
#include "TestRegistry.h"
#include "shell/ColorText.h"

#include <QTest>

class TestColorText : public QObject {
    Q_OBJECT

private slots:
    void toText_data();
    void toText();
    void fromText_data();
    void fromText();
    void fromTextRejects_data();
    void fromTextRejects();
    void namesRoundTrip_data();
    void namesRoundTrip();
};

// Worked example: (120, 118, 220) has red 0x78, green 0x76 and blue 0xDC, so it is written blue
// first after the zero top byte, as "$00DC7678".
void TestColorText::toText_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("white by name") << QColor(255, 255, 255) << "clWhite";
    QTest::newRow("black by name") << QColor(0, 0, 0) << "clBlack";
    // Red must land in the lowest byte; reversed byte order would give clBlue.
    QTest::newRow("pure red is clRed, not clBlue") << QColor(255, 0, 0) << "clRed";
    QTest::newRow("dark blue is clNavy") << QColor(0, 0, 128) << "clNavy";
    // Silver and gray each have an alias, but only one name is ever written.
    QTest::newRow("silver, not its alias clLtGray") << QColor(192, 192, 192) << "clSilver";
    QTest::newRow("gray, not its alias clDkGray") << QColor(128, 128, 128) << "clGray";
    QTest::newRow("selection default") << QColor(120, 118, 220) << "$00DC7678";
    QTest::newRow("highlight default") << QColor(224, 223, 247) << "$00F7DFE0";
    QTest::newRow("bytes in BGR order, zero padded") << QColor(1, 2, 3) << "$00030201";
    QTest::newRow("alpha is not stored") << QColor(120, 118, 220, 10) << "$00DC7678";
}

void TestColorText::toText() {
    QFETCH(QColor, color);
    QFETCH(QString, text);
    QCOMPARE(ColorText::ToText(color), text);
}

void TestColorText::fromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::newRow("name") << "clWhite" << QColor(255, 255, 255);
    QTest::newRow("name in other letter case") << "CLWHITE" << QColor(255, 255, 255);
    QTest::newRow("clMoneyGreen") << "clMoneyGreen" << QColor(192, 220, 192);
    QTest::newRow("clSkyBlue") << "clSkyBlue" << QColor(166, 202, 240);
    QTest::newRow("read-only alias clLtGray") << "clLtGray" << QColor(192, 192, 192);
    QTest::newRow("read-only alias clDkGray") << "clDkGray" << QColor(128, 128, 128);
    QTest::newRow("hex") << "$00DC7678" << QColor(120, 118, 220);
    QTest::newRow("hex in lower case") << "$00f7dfe0" << QColor(224, 223, 247);
    // The short hex value fills only the lowest byte, which is red.
    QTest::newRow("short hex is the red byte") << "$FF" << QColor(255, 0, 0);
    // 14448248 is 220 × 65536 + 118 × 256 + 120, the same value as "$00DC7678".
    QTest::newRow("decimal") << "14448248" << QColor(120, 118, 220);
    QTest::newRow("decimal zero") << "0" << QColor(0, 0, 0);
    QTest::newRow("largest value") << "$00FFFFFF" << QColor(255, 255, 255);
}

void TestColorText::fromText() {
    QFETCH(QString, text);
    QFETCH(QColor, color);
    const std::optional<QColor> read = ColorText::FromText(text);
    QVERIFY(read.has_value());
    QCOMPARE(*read, color);
}

// The rows cover, in turn, unknown names, a bare "$", bad or too many hex digits, stray
// characters, a blank, a sign, or a "0x" prefix. The last two are values with anything set above
// the low 24 bits, whether in hex or decimal (16777216 is 2 to the 24th).
void TestColorText::fromTextRejects_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("plain word") << "white";
    QTest::newRow("system colour name") << "clBtnFace";
    QTest::newRow("dollar alone") << "$";
    QTest::newRow("not hex digits") << "$00GG0000";
    QTest::newRow("nine hex digits") << "$000FFFFFF";
    QTest::newRow("digits then letters") << "12a";
    QTest::newRow("leading blank") << " 255";
    QTest::newRow("C hex prefix") << "0xFF";
    QTest::newRow("negative") << "-1";
    QTest::newRow("system colour value") << "$80000005";
    QTest::newRow("decimal above 24 bits") << "16777216";
}

void TestColorText::fromTextRejects() {
    QFETCH(QString, text);
    QVERIFY(!ColorText::FromText(text).has_value());
}

void TestColorText::namesRoundTrip_data() {
    QTest::addColumn<QString>("name");
    // clLtGray and clDkGray are absent because they read as clSilver and clGray and write back
    // under those names.
    for (const char* name : {"clBlack", "clMaroon", "clGreen",      "clOlive",   "clNavy",   "clPurple", "clTeal",
                             "clGray",  "clSilver", "clRed",        "clLime",    "clYellow", "clBlue",   "clFuchsia",
                             "clAqua",  "clWhite",  "clMoneyGreen", "clSkyBlue", "clCream",  "clMedGray"}) {
        // Each row is named by the colour name it tests.
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

// Every writable name reads as a colour that writes back as the same name, so no two names share a value.
void TestColorText::namesRoundTrip() {
    QFETCH(QString, name);
    const std::optional<QColor> color = ColorText::FromText(name);
    QVERIFY(color.has_value());
    QCOMPARE(ColorText::ToText(*color), name);
}

TOMELOG_REGISTER_TEST(TestColorText)
#include "TestColorText.moc"
