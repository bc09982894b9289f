#include "FileBytes.h"
#include "GridWindow.h"
#include "TempDataFolder.h"
#include "TempDatabase.h"
#include "TestRegistry.h"
#include "output/DBGrid.h"
#include "output/TomeStorage.h"
#include "shell/DataFolder.h"
#include "shell/Settings.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// A layout that moves every column, so that a file read by mistake shows in the grid.
const QByteArray MovedLayout =
    "[MainFm]\r\nКнига_index=3\r\nАвтор_index=0\r\nОценка_index=1\r\nКомментарий_index=2\r\n";

QStringList LogLines() {
    QFile log(DataFolder::LogPath());
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// A config.ini the layout memory of a list window cannot read: one refused for its size, or a folder in its place.
// The window is still made and activated with its designed layout and the colours; the failure goes to the log
// once (start-up has shown it already), and nothing is written over the file.
class TestLayoutHostileConfig : public QObject {
    Q_OBJECT

    std::unique_ptr<TTempDatabase> FDatabase;
    TSettings FSavedSettings;

private slots:
    void initTestCase() {
        FDatabase = std::make_unique<TTempDatabase>();
        TGridWindow::FillLibrary(FDatabase->DB());
    }
    void cleanupTestCase() { FDatabase.reset(); }
    void init() { FSavedSettings = Settings(); }
    void cleanup() { Settings() = FSavedSettings; }

    void unreadableConfig_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<qint64>("size");
        QTest::newRow("config.ini of 100 MB") << false << qint64(100) * 1024 * 1024;
        QTest::newRow("a folder named config.ini") << true << qint64(0);
    }

    void unreadableConfig() {
        QFETCH(bool, folder);
        QFETCH(qint64, size);
        const TTempDataFolder data;
        const QString path = DataFolder::ConfigPath();
        if (folder) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(FileBytes::Write(path, MovedLayout));
            // The rest as a hole in the file: it is refused for its size, whatever fills it.
            QVERIFY(QFile::resize(path, size));
        }
        Settings().Remember = TSettings::RememberPos | TSettings::RememberWidth | TSettings::RememberVisibility;
        Settings().MainColor = QColor(1, 2, 3);

        TGridWindow window(FDatabase->DB());
        TTomeStorage storage(&window.Form, path);
        QCOMPARE(window.ShownOrder(), TGridWindow::Titles);
        QCOMPARE(window.Grid->MainColor(), QColor(1, 2, 3));
        // Two more activations, with the remember settings off as well.
        storage.ApplyLayout();
        Settings().Remember = 0;
        storage.ApplyLayout();
        QCOMPARE(window.ShownOrder(), TGridWindow::Titles);

        const QStringList lines = LogLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("EFileError")) && lines.first().contains(path),
                 qPrintable(lines.first()));
        QVERIFY_THROWS_EXCEPTION(EFileError, storage.SaveLayout());
        QCOMPARE(QFileInfo(path).isDir(), folder);
        if (!folder)
            QCOMPARE(QFile(path).size(), size);
    }
};

TOMELOG_REGISTER_TEST(TestLayoutHostileConfig)
#include "TestLayoutHostileConfig.moc"
