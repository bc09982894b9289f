/*
 * Checks how AppFont picks and builds the program font. One data-driven test feeds FamilyFrom
 * made-up lists of installed families to fix its preference order: Century Gothic, then URW
 * Gothic, then DejaVu Sans. The other tests use the fonts really installed. They check that
 * Family() is the same choice made from the real font database, that Font() sets the size in
 * pixels with the requested weight and covers Russian letters, and that ApplyToApplication gives
 * the application that font.
 */
#include "TestRegistry.h"
#include "shell/AppFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAppFont : public QObject {
    Q_OBJECT

private slots:
    void preferenceOrder_data();
    void preferenceOrder();
    void familyIsInstalledWithCyrillic();
    void fontHasPixelSizeAndWeight();
    void fontDrawsRussianText();
    void applyToApplication();
};

// Matching ignores letter case and a bracketed foundry, and returns the canonical spelling
// ("century gothic" gives "Century Gothic"). A name that only starts like a known family does not
// count. DejaVu Sans comes back even when it is not in the list.
void TestAppFont::preferenceOrder_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("family");
    QTest::newRow("all three") << QStringList{u"DejaVu Sans"_s, u"URW Gothic"_s, u"Century Gothic"_s}
                               << "Century Gothic";
    QTest::newRow("no Century Gothic") << QStringList{u"DejaVu Sans"_s, u"URW Gothic"_s, u"Arial"_s} << "URW Gothic";
    QTest::newRow("foundry in the name") << QStringList{u"URW Gothic [UKWN]"_s, u"URW Gothic [urw]"_s} << "URW Gothic";
    QTest::newRow("other letter case") << QStringList{u"century gothic"_s} << "Century Gothic";
    QTest::newRow("only DejaVu") << QStringList{u"DejaVu Sans"_s, u"DejaVu Serif"_s} << "DejaVu Sans";
    QTest::newRow("nothing known") << QStringList{u"Liberation Sans"_s} << "DejaVu Sans";
    QTest::newRow("similar name is not the font") << QStringList{u"URW Gothic L Book"_s, u"Century"_s} << "DejaVu Sans";
}

void TestAppFont::preferenceOrder() {
    QFETCH(QStringList, installed);
    QFETCH(QString, family);
    QCOMPARE(AppFont::FamilyFrom(installed), family);
}

// On this machine the choice must be a real font that can write Russian: that is why URW Gothic comes
// before the generic fallback.
void TestAppFont::familyIsInstalledWithCyrillic() {
    const QString family = AppFont::Family();
    QCOMPARE(family, AppFont::FamilyFrom(QFontDatabase::families()));
    QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic), qPrintable(family));
    // The font actually matched, without the foundry the database may add when two foundries ship it.
    const QString matched = QFontInfo(AppFont::Font()).family().section(QStringLiteral(" ["), 0, 0);
    QCOMPARE(matched, family);
}

void TestAppFont::fontHasPixelSizeAndWeight() {
    const QFont normal = AppFont::Font();
    QCOMPARE(normal.family(), AppFont::Family());
    // Because the size is set in pixels, Qt reports no point size, so pointSize() is -1.
    QCOMPARE(normal.pixelSize(), 13);
    QCOMPARE(normal.pointSize(), -1);
    QVERIFY(!normal.bold());

    const QFont title = AppFont::Font(27, true);
    QCOMPARE(title.pixelSize(), 27);
    QVERIFY(title.bold());
    // QFontInfo checks that the font actually matched renders at 27 px, not just that 27 was
    // requested.
    QCOMPARE(QFontInfo(title).pixelSize(), 27);
}

void TestAppFont::fontDrawsRussianText() {
    const QFontMetrics metrics(AppFont::Font());
    const QString text = QStringLiteral("СписокпрочитанныхкнигЁЖЩЪЭЮЯ");
    // On failure the message gives the missing letter's code point in hex.
    for (const QChar letter : text) {
        QVERIFY2(metrics.inFont(letter), qPrintable(QString::number(letter.unicode(), 16)));
    }
}

void TestAppFont::applyToApplication() {
    const QFont saved = QApplication::font();
    AppFont::ApplyToApplication();
    const QFont applied = QApplication::font();
    // The old font is restored before any comparison, so a failing check does not leave the
    // changed font for later tests.
    QApplication::setFont(saved);
    QCOMPARE(applied.family(), AppFont::Family());
    QCOMPARE(applied.pixelSize(), 13);
    QVERIFY(!applied.bold());
}

TOMELOG_REGISTER_TEST(TestAppFont)
#include "TestAppFont.moc"
