#include "TestRegistry.h"
#include "shell/HelpLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The program works in <folder>/Data; the help file lies in <folder>, beside the data folder.
class TestHelpLauncher : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void chmPreferredOverHtml();
    void htmlWhenNoChm();
    void neitherOpensNothing();
    void helpInsideDataFolderIsNotUsed();
    void openerFailureIsReturned();

private:
    void WriteFile(const QString& relative);

    std::unique_ptr<QTemporaryDir> FDir;
    QString FRoot;
    QString FSavedCurrent;
    QList<QUrl> FOpened;
    bool FOpenerResult = true;
};

void TestHelpLauncher::init() {
    FSavedCurrent = QDir::currentPath();
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FRoot = QFileInfo(FDir->path()).canonicalFilePath();
    QVERIFY(QDir(FRoot).mkdir(QStringLiteral("Data")));
    QVERIFY(QDir::setCurrent(FRoot + QStringLiteral("/Data")));
    FOpened.clear();
    FOpenerResult = true;
    HelpLauncher::SetOpenerForTests([this](const QUrl& url) {
        FOpened << url;
        return FOpenerResult;
    });
}

void TestHelpLauncher::cleanup() {
    HelpLauncher::SetOpenerForTests({});
    QDir::setCurrent(FSavedCurrent);
    FDir.reset();
}

void TestHelpLauncher::WriteFile(const QString& relative) {
    QFile file(FRoot + QLatin1Char('/') + relative);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("help");
}

void TestHelpLauncher::chmPreferredOverHtml() {
    WriteFile(QStringLiteral("help.html"));
    WriteFile(QStringLiteral("help.chm"));

    QVERIFY(HelpLauncher::OpenHelp());

    QCOMPARE(FOpened, QList<QUrl>{QUrl::fromLocalFile(FRoot + QStringLiteral("/help.chm"))});
}

void TestHelpLauncher::htmlWhenNoChm() {
    WriteFile(QStringLiteral("help.html"));

    QVERIFY(HelpLauncher::OpenHelp());

    QCOMPARE(FOpened, QList<QUrl>{QUrl::fromLocalFile(FRoot + QStringLiteral("/help.html"))});
    QVERIFY(FOpened.first().isLocalFile());
}

void TestHelpLauncher::neitherOpensNothing() {
    QVERIFY(!HelpLauncher::OpenHelp());
    QVERIFY(FOpened.isEmpty());
}

// Help files in the data folder itself are not the program's help; a folder named like one is no file.
void TestHelpLauncher::helpInsideDataFolderIsNotUsed() {
    WriteFile(QStringLiteral("Data/help.chm"));
    WriteFile(QStringLiteral("Data/help.html"));
    QVERIFY(QDir(FRoot).mkdir(QStringLiteral("help.chm")));

    QVERIFY(!HelpLauncher::OpenHelp());
    QVERIFY(FOpened.isEmpty());
}

void TestHelpLauncher::openerFailureIsReturned() {
    WriteFile(QStringLiteral("help.chm"));
    WriteFile(QStringLiteral("help.html"));
    FOpenerResult = false;

    QVERIFY(!HelpLauncher::OpenHelp());
    // The chm, once found, is the help asked for: its failure is passed on, not replaced by the web page.
    QCOMPARE(FOpened.size(), 1);
}

TOMELOG_REGISTER_TEST(TestHelpLauncher)
#include "TestHelpLauncher.moc"
