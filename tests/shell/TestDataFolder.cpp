#include "TestRegistry.h"
#include "shell/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestDataFolder : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void moveToDataFolder_data();
    void moveToDataFolder();
    void pathsInsideData();
    void pathsWithoutData();
    void executableFolderOverride();

private:
    QString MakeFolder(const QString& relative);

    std::unique_ptr<QTemporaryDir> FDir;
    QString FRoot;
    QString FSavedCurrent;
};

void TestDataFolder::init() {
    FSavedCurrent = QDir::currentPath();
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    // The working folder is reported with links resolved, so compare against the resolved temporary path.
    FRoot = QFileInfo(FDir->path()).canonicalFilePath();
}

void TestDataFolder::cleanup() {
    QDir::setCurrent(FSavedCurrent);
    DataFolder::SetExecutableFolderForTests(QString());
    FDir.reset();
}

QString TestDataFolder::MakeFolder(const QString& relative) {
    const QString path = FRoot + QLatin1Char('/') + relative;
    if (!QDir().mkpath(path)) {
        qWarning("cannot create %s", qPrintable(path));
    }
    return path;
}

void TestDataFolder::moveToDataFolder_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("moves");
    QTest::newRow("Data folder") << "folder" << true;
    QTest::newRow("no Data") << "none" << false;
    QTest::newRow("Data is a file") << "file" << false;
    QTest::newRow("only lower-case data") << "lower" << false;
}

void TestDataFolder::moveToDataFolder() {
    QFETCH(QString, data);
    QFETCH(bool, moves);
    const QString start = MakeFolder(QStringLiteral("start"));
    if (data == "folder") {
        MakeFolder(QStringLiteral("start/Data"));
    } else if (data == "file") {
        QFile file(start + QStringLiteral("/Data"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (data == "lower") {
        MakeFolder(QStringLiteral("start/data"));
        if (QFileInfo::exists(start + QStringLiteral("/Data"))) {
            QSKIP("the file system does not tell letter cases apart");
        }
    }
    QVERIFY(QDir::setCurrent(start));

    DataFolder::MoveToDataFolder();

    QCOMPARE(QDir::currentPath(), moves ? start + QStringLiteral("/Data") : start);
    QCOMPARE(DataFolder::WorkingFolder(), QDir::currentPath());
}

// Started from the program folder: the data files are in Data, help and log beside it; config.ini and new
// lists follow the executable even when it lies elsewhere (a shortcut with another working folder).
void TestDataFolder::pathsInsideData() {
    const QString start = MakeFolder(QStringLiteral("start"));
    MakeFolder(QStringLiteral("start/Data"));
    const QString exe = MakeFolder(QStringLiteral("exe"));
    DataFolder::SetExecutableFolderForTests(exe);
    QVERIFY(QDir::setCurrent(start));
    DataFolder::MoveToDataFolder();

    QCOMPARE(DataFolder::DatabasePath(), start + "/Data/DB.sqlite");
    QCOMPARE(DataFolder::ListsFolder(), start + "/Data/Lists/");
    QCOMPARE(DataFolder::HelpPath("help.chm"), start + "/help.chm");
    QCOMPARE(DataFolder::LogPath(), start + "/log.txt");
    QCOMPARE(DataFolder::ConfigPath(), exe + "/Data/config.ini");
    QCOMPARE(DataFolder::NewListsFolder(), exe + "/Data/Lists/");
}

// Without Data everything that follows the working folder stays in the start folder or above it.
void TestDataFolder::pathsWithoutData() {
    const QString start = MakeFolder(QStringLiteral("start"));
    DataFolder::SetExecutableFolderForTests(start);
    QVERIFY(QDir::setCurrent(start));
    DataFolder::MoveToDataFolder();

    QCOMPARE(DataFolder::DatabasePath(), start + "/DB.sqlite");
    QCOMPARE(DataFolder::ListsFolder(), start + "/Lists/");
    QCOMPARE(DataFolder::LogPath(), FRoot + "/log.txt");
    QCOMPARE(DataFolder::HelpPath("help.html"), FRoot + "/help.html");
    QCOMPARE(DataFolder::ConfigPath(), start + "/Data/config.ini");
}

void TestDataFolder::executableFolderOverride() {
    const QString real = QCoreApplication::applicationDirPath();
    DataFolder::SetExecutableFolderForTests(FRoot + "/");
    QCOMPARE(DataFolder::ConfigPath(), FRoot + "/Data/config.ini");
    DataFolder::SetExecutableFolderForTests(QString());
    QCOMPARE(DataFolder::ExecutableFolder(), real);
    QCOMPARE(DataFolder::ConfigPath(), real + "/Data/config.ini");
}

TOMELOG_REGISTER_TEST(TestDataFolder)
#include "TestDataFolder.moc"
