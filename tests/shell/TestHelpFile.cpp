/*
 * Checks the shipped help page as plain text. initTestCase reads it once into FHtml, and each
 * later slot scans that text with regular expressions through Captures. The slots check the HTML5
 * frame, that nothing is linked off-site, that images exist, that anchors resolve, and that every
 * key bound in the sources appears in a <kbd> element. BoundKeys scans src at test time, so a
 * shortcut added anywhere there fails this test until the page lists it.
 */
#include "TestRegistry.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The manual that "Справка..." opens: readable offline, its pictures and links all there, and every key the source
// binds listed, so that a new shortcut cannot go undocumented.
class TestHelpFile : public QObject {
    Q_OBJECT

    QString FHtml;
    const QString FPath = QStringLiteral(TOMELOG_SOURCE_DIR "/data/help.html");

    static QString Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static QStringList Captures(const QString& text, const QString& pattern) {
        QStringList found;
        auto it = QRegularExpression(pattern).globalMatch(text);
        while (it.hasNext())
            found << it.next().captured(1);
        return found;
    }

    // Keys the windows bind by name in the source: shortcuts of actions, QShortcut objects and key tables.
    static QSet<QString> BoundKeys() {
        QSet<QString> keys;
        QDirIterator it(QStringLiteral(TOMELOG_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = Read(it.next());
            // Only quoted literals count: a modifier, '+', then anything up to the closing quote
            // (so "Ctrl+Shift+S" is taken whole), or exactly "Esc". Keys built from enums or from
            // split strings are not seen.
            for (const QString& key : Captures(source, QStringLiteral("\"((?:Ctrl|Alt|Shift)\\+[^\"]+|Esc)\"")))
                keys.insert(key);
        }
        return keys;
    }

private slots:
    void initTestCase() {
        FHtml = Read(FPath);
        QVERIFY2(!FHtml.isEmpty(), qPrintable(FPath));
    }

    void isAnHtml5DocumentInRussian() {
        QVERIFY(FHtml.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(FHtml.contains(QStringLiteral("<html lang=\"ru\">")));
        QVERIFY(FHtml.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(FHtml.trimmed().endsWith(QStringLiteral("</html>")));
    }

    // Nothing is fetched from the network: a reader offline sees the whole manual.
    void needsNoNetwork() {
        const QStringList outside = Captures(FHtml, QStringLiteral("(?:src|href)=\"((?:https?:)?//[^\"]*)\""));
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char(' '))));
    }

    void picturesExist() {
        const QStringList pictures = Captures(FHtml, QStringLiteral("<img src=\"([^\"]+)\""));
        QVERIFY(!pictures.isEmpty());
        for (const QString& picture : pictures) {
            // Each picture path is resolved against the folder of help.html. The second check
            // requires alt to follow src directly.
            QVERIFY2(QFileInfo(QFileInfo(FPath).dir().filePath(picture)).isFile(), qPrintable(picture));
            QVERIFY2(FHtml.contains(QStringLiteral("<img src=\"%1\" alt=\"").arg(picture)), qPrintable(picture));
        }
    }

    void linksReachTheirSections() {
        const QStringList targets = Captures(FHtml, QStringLiteral("href=\"#([^\"]+)\""));
        QVERIFY(!targets.isEmpty());
        const QStringList ids = Captures(FHtml, QStringLiteral(" id=\"([^\"]+)\""));
        // The size of a set equals the size of the list only when no id repeats, so any duplicate
        // anchor fails here.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        for (const QString& target : targets)
            QVERIFY2(ids.contains(target), qPrintable(target));
    }

    void listsEveryBoundKey() {
        const QSet<QString> bound = BoundKeys();
        // Guards the scan itself: if BoundKeys found nothing, the loop below would pass with no
        // keys checked.
        QVERIFY(bound.contains(QStringLiteral("Ctrl+W")));
        QStringList missing;
        for (const QString& key : bound) {
            if (!FHtml.contains(QStringLiteral("<kbd>%1</kbd>").arg(key)))
                missing << key;
        }
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

TOMELOG_REGISTER_TEST(TestHelpFile)
#include "TestHelpFile.moc"
