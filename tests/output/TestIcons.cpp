#include "TestRegistry.h"
#include "output/Icons.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

namespace {

// The icons the windows ask for by name.
const QStringList Needed = {
    "authors", "wishlist", "library",   "lists", "filter", "print",  "settings", "about",
    "add",     "delete",   "selectall", "quit",  "find",   "export", "columns",  "import",
    "help",    "stats",    "edit",      "apply", "cancel", "up",     "app",
};

// Pixels that are actually painted: an SVG that failed to draw leaves the pixmap transparent.
int InkedPixels(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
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
        const QPixmap pixmap = icon.pixmap(QSize(side, side), 1.0);
        QCOMPARE(pixmap.size(), QSize(side, side));
        // Something is drawn, but the drawing does not flood the square either.
        const int inked = InkedPixels(pixmap);
        QVERIFY2(inked >= side, qPrintable(QString("%1 px: %2 inked pixels").arg(side).arg(inked)));
        QVERIFY2(inked < side * side * 9 / 10, qPrintable(QString("%1 px: %2 inked pixels").arg(side).arg(inked)));
    }
}

void TestIcons::namesListEveryNeededIcon() {
    const QStringList names = Icons::Names();
    for (const QString& name : Needed) {
        QVERIFY2(names.contains(name), qPrintable(name));
    }
    for (const QString& name : names) {
        QVERIFY2(!Icons::Get(name).isNull(), qPrintable(name));
    }
}

// Catches a drawing copied under a second name and never redrawn.
void TestIcons::iconsDifferFromEachOther() {
    QHash<QByteArray, QString> seen;
    for (const QString& name : Icons::Names()) {
        const QImage image = Icons::Get(name).pixmap(QSize(24, 24), 1.0).toImage();
        const QByteArray bits(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
        QVERIFY2(!seen.contains(bits), qPrintable(name + " looks like " + seen.value(bits)));
        seen.insert(bits, name);
    }
}

void TestIcons::disabledLookDiffers() {
    const QIcon icon = Icons::Get("add");
    const QImage normal = icon.pixmap(QSize(24, 24), 1.0, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage();
    QCOMPARE(disabled.size(), normal.size());
    QVERIFY(disabled.convertToFormat(QImage::Format_ARGB32) != normal.convertToFormat(QImage::Format_ARGB32));
}

void TestIcons::unknownNameGivesNullIcon_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << "no-such-icon";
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
