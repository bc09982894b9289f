/*
 * Checks the named icon set. Each name the windows ask for must render at 16 and 24 pixels with a
 * sensible amount of ink, appear in the list of names, and look different from every other icon.
 * An icon must also have a distinct disabled look, while unknown or path-like names give a null
 * icon. Drawing is judged by counting pixels above an alpha threshold, since a failed SVG render
 * leaves a transparent pixmap.
 */
#include "TestRegistry.h"
#include "output/Icons.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The icons the windows ask for by name.
const QStringList Needed = {
    u"authors"_s, u"wishlist"_s, u"library"_s,   u"lists"_s, u"filter"_s, u"print"_s,  u"settings"_s, u"about"_s,
    u"add"_s,     u"delete"_s,   u"selectall"_s, u"quit"_s,  u"find"_s,   u"export"_s, u"columns"_s,  u"import"_s,
    u"help"_s,    u"stats"_s,    u"edit"_s,      u"apply"_s, u"cancel"_s, u"up"_s,     u"app"_s,
};

// Pixels that are actually painted: an SVG that failed to draw leaves the pixmap transparent.
int InkedPixels(const QPixmap& pixmap) {
    // Converted so that qAlpha reads a straight alpha value whatever format the pixmap came in.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Pixels with alpha above 64 of 255 count, so faint edges are left out.
            inked += qAlpha(image.pixel(x, y)) > 64 ? 1 : 0;
        }
    }
    return inked;
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT

private slots:
    void everyNeededIconDraws_data();
    void everyNeededIconDraws();
    void namesListEveryNeededIcon();
    void iconsDifferFromEachOther();
    void disabledLookDiffers();
    void unknownNameGivesNullIcon_data();
    void unknownNameGivesNullIcon();
};

void TestIcons::everyNeededIconDraws_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : Needed) {
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TestIcons::everyNeededIconDraws() {
    QFETCH(QString, name);
    const QIcon icon = Icons::Get(name);
    QVERIFY(!icon.isNull());
    for (int side : {16, 24}) {
        // A device pixel ratio of 1.0 keeps the pixmap at exactly the requested side.
        const QPixmap pixmap = icon.pixmap(QSize(side, side), 1.0);
        QCOMPARE(pixmap.size(), QSize(side, side));
        // Something is drawn, but the drawing does not flood the square either.
        const int inked = InkedPixels(pixmap);
        QVERIFY2(inked >= side, qPrintable(u"%1 px: %2 inked pixels"_s.arg(side).arg(inked)));
        // At 16 pixels this asks for between 16 and 229 inked pixels, since 16 × 16 × 9 / 10
        // truncates to 230; at 24 it asks for between 24 and 517.
        QVERIFY2(inked < side * side * 9 / 10, qPrintable(u"%1 px: %2 inked pixels"_s.arg(side).arg(inked)));
    }
}

void TestIcons::namesListEveryNeededIcon() {
    const QStringList names = Icons::Names();
    for (const QString& name : Needed) {
        QVERIFY2(names.contains(name), qPrintable(name));
    }
    // The reverse direction: every listed name, also beyond the needed ones, must resolve to an
    // icon.
    for (const QString& name : names) {
        QVERIFY2(!Icons::Get(name).isNull(), qPrintable(name));
    }
}

// Catches a drawing copied under a second name and never redrawn.
void TestIcons::iconsDifferFromEachOther() {
    QHash<QByteArray, QString> seen;
    for (const QString& name : Icons::Names()) {
        const QImage image = Icons::Get(name).pixmap(QSize(24, 24), 1.0).toImage();
        // The raw bytes of the 24-pixel image serve as the key, so only pixel-identical drawings
        // collide.
        const QByteArray bits(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
        QVERIFY2(!seen.contains(bits), qPrintable(name + u" looks like "_s + seen.value(bits)));
        seen.insert(bits, name);
    }
}

void TestIcons::disabledLookDiffers() {
    const QIcon icon = Icons::Get(u"add"_s);
    const QImage normal = icon.pixmap(QSize(24, 24), 1.0, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage();
    QCOMPARE(disabled.size(), normal.size());
    // Both are converted to one format so that the comparison looks at pixels, not at storage
    // layout.
    QVERIFY(disabled.convertToFormat(QImage::Format_ARGB32) != normal.convertToFormat(QImage::Format_ARGB32));
}

void TestIcons::unknownNameGivesNullIcon_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << "no-such-icon";
    // Only bare names resolve: an extension or a relative path gives a null icon, just as an
    // unknown or empty name does.
    QTest::newRow("empty") << "";
    QTest::newRow("with extension") << "add.svg";
    QTest::newRow("with a path") << "../icons/add";
}

void TestIcons::unknownNameGivesNullIcon() {
    QFETCH(QString, name);
    const QIcon icon = Icons::Get(name);
    QVERIFY(icon.isNull());
    QVERIFY(icon.pixmap(QSize(16, 16)).isNull());
}

TOMELOG_REGISTER_TEST(TestIcons)
#include "TestIcons.moc"
