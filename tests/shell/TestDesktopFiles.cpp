#include "TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// The menu entries and the AppStream metainfo pass the desktop's own validators, and the portable folder's entry
// starts the program in that folder. The validators are optional tools: without them those rows are skipped.
class TestDesktopFiles : public QObject {
    Q_OBJECT

    static QString Run(const QString& tool, const QStringList& args, int* exitCode) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool, args);
        if (!process.waitForFinished(60000)) {
            *exitCode = -1;
            return process.errorString();
        }
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromUtf8(process.readAll());
    }

    static QByteArray ReadAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void validates_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("menu entry") << "desktop-file-validate"
                                    << QStringList{TOMELOG_SOURCE_DIR u"/data/desktop/org.tomelog.Tomelog.desktop"_s};
        QTest::newRow("portable folder's menu entry")
            << "desktop-file-validate" << QStringList{TOMELOG_DIST_DIR u"/tomelog.desktop"_s};
        QTest::newRow("metainfo") << "appstreamcli"
                                  << QStringList{u"validate"_s, u"--no-net"_s, u"--explain"_s,
                                                 TOMELOG_BINARY_DIR u"/data/org.tomelog.Tomelog.metainfo.xml"_s};
    }

    void validates() {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
        int exitCode = 0;
        const QString output = Run(tool, args, &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(output));
        // Both tools pass files with warnings; a warning is a fault to mend here.
        QVERIFY2(!output.contains(QStringLiteral("warning"), Qt::CaseInsensitive) && !output.contains(u"W: "_s),
                 qPrintable(output));
    }

    // Started from the menu, the program must find this folder's Data, whatever folder the menu starts it in.
    void portableEntryNamesItsFolder() {
        const QByteArray entry = ReadAll(TOMELOG_DIST_DIR u"/tomelog.desktop"_s);
        QVERIFY2(!entry.isEmpty(), "the portable install made no menu entry");
        QVERIFY2(entry.contains("\nPath=" TOMELOG_DIST_DIR "\n"), entry.constData());
        QVERIFY2(entry.contains("\nExec=\"" TOMELOG_DIST_DIR "/tomelog\"\n"), entry.constData());
        QVERIFY2(entry.contains("\nIcon=" TOMELOG_DIST_DIR "/tomelog.svg\n"), entry.constData());
        QVERIFY(QFile::exists(TOMELOG_DIST_DIR u"/tomelog.svg"_s));
    }

    void metainfoCarriesTheVersion() {
        const QByteArray info = ReadAll(TOMELOG_BINARY_DIR u"/data/org.tomelog.Tomelog.metainfo.xml"_s);
        QVERIFY2(info.contains("<release version=\"" TOMELOG_VERSION "\""), info.constData());
        QVERIFY(!info.contains('@'));
    }
};

TOMELOG_REGISTER_TEST(TestDesktopFiles)
#include "TestDesktopFiles.moc"
