/*
 * Tests DataFolder, which decides where the database, lists, log, config and help files live and
 * moves the working folder there. Each test builds a folder layout inside a fresh temporary root.
 * It points DataFolder at that root through the test overrides for the executable folder and the
 * user's XDG folders, sets the working folder, calls MoveToDataFolder, and then checks the
 * resulting paths, the working folder and the Problem text. Decide is tested on hand-made Facts,
 * while Look and CanWrite are tested on real files. init and cleanup wrap every test, so no
 * layout, working folder or override carries over from one test to the next.
 */
#include "TestRegistry.h"
#include "shell/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// QTest runs the private slots in declaration order and calls init before each one and cleanup
// after it.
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
    void decide_data();
    void decide();
    void look_data();
    void look();
    void installedKeepsDataInUserFolders();
    void installedSeedsOnlyOnce();
    void unusableUserFolder_data();
    void unusableUserFolder();
    void canWrite_data();
    void canWrite();
    void portableDatabaseFolderProblem();

private:
    QString MakeFolder(const QString& relative);
    void MakeFile(const QString& relative, const QByteArray& bytes = "x");
    // A system-wide installation under FRoot/usr with one list, one report template and the help file; the user's
    // XDG folders under FRoot/home (not made yet). Returns the executable's folder.
    QString MakeInstallation();

    // Held through unique_ptr so that init can make a new temporary tree for each test and cleanup
    // can delete it with reset.
    std::unique_ptr<QTemporaryDir> FDir;
    // The canonical root of FDir; every expected path in the tests is built from it, so it must be
    // set before any helper runs.
    QString FRoot;
    // MoveToDataFolder and setCurrent change the working folder for the whole process, so it is
    // saved here and restored in cleanup.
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
    // The working folder goes back first, so the process is not left standing inside the tree that
    // reset deletes below.
    QDir::setCurrent(FSavedCurrent);
    // Empty strings undo the overrides; executableFolderOverride shows that an empty executable
    // folder falls back to the real application folder.
    DataFolder::SetExecutableFolderForTests(QString());
    DataFolder::SetUserFoldersForTests(QString(), QString());
    FDir.reset();
}

// mkpath also makes any missing parents. On failure it only warns and still returns the path, so a
// later check is what fails the test.
QString TestDataFolder::MakeFolder(const QString& relative) {
    const QString path = FRoot + QLatin1Char('/') + relative;
    if (!QDir().mkpath(path)) {
        qWarning("cannot create %s", qPrintable(path));
    }
    return path;
}

// The parent folders are made first. If a file blocks one of them, both mkpath and open fail and
// only a warning is printed, which unusableUserFolder relies on to leave a file where a folder is
// expected.
void TestDataFolder::MakeFile(const QString& relative, const QByteArray& bytes) {
    QFile file(FRoot + QLatin1Char('/') + relative);
    QDir().mkpath(QFileInfo(file).path());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(file.fileName()));
}

QString TestDataFolder::MakeInstallation() {
    MakeFile(QStringLiteral("usr/share/tomelog/Lists/list1.xml"), "<list/>");
    MakeFile(QStringLiteral("usr/share/tomelog/Reports/RL_page.lrf"), "template");
    MakeFile(QStringLiteral("usr/share/tomelog/help.html"), "<html/>");
    // The executable sits in usr/bin, so the shipped files in usr/share/tomelog are its
    // ../share/tomelog, the layout that Look reports as SharedFolder.
    const QString exe = MakeFolder(QStringLiteral("usr/bin"));
    DataFolder::SetExecutableFolderForTests(exe);
    // Both user folders lie under FRoot/home and are not made here, so MoveToDataFolder must
    // create them itself.
    DataFolder::SetUserFoldersForTests(FRoot + u"/home/.local/share"_s, FRoot + u"/home/.config"_s);
    return exe;
}

// Each data value selects the layout that the test builds inside the start folder before moving.
void TestDataFolder::moveToDataFolder_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("moves");
    QTest::newRow("Data folder") << "folder" << true;
    QTest::newRow("no Data") << "none" << false;
    QTest::newRow("Data is a file") << "file" << false;
    // Only a folder named exactly Data counts; on a case-insensitive file system this row is
    // skipped.
    QTest::newRow("only lower-case data") << "lower" << false;
}

void TestDataFolder::moveToDataFolder() {
    QFETCH(QString, data);
    QFETCH(bool, moves);
    const QString start = MakeFolder(QStringLiteral("start"));
    if (data == u"folder"_s) {
        MakeFolder(QStringLiteral("start/Data"));
    } else if (data == u"file"_s) {
        // Opening for writing creates an empty file named Data, so a name match alone must not
        // cause a move.
        QFile file(start + QStringLiteral("/Data"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (data == u"lower"_s) {
        MakeFolder(QStringLiteral("start/data"));
        // If Data is found after only data was made, the two names are the same on this file
        // system and the row proves nothing.
        if (QFileInfo::exists(start + QStringLiteral("/Data"))) {
            QSKIP("the file system does not tell letter cases apart");
        }
    }
    QVERIFY(QDir::setCurrent(start));

    DataFolder::MoveToDataFolder();

    // Only the folder row ends in start/Data; the none, file and lower rows all leave the working
    // folder unchanged.
    QCOMPARE(QDir::currentPath(), moves ? start + QStringLiteral("/Data") : start);
    // WorkingFolder must agree with the process's current path after the move.
    QCOMPARE(DataFolder::WorkingFolder(), QDir::currentPath());
}

// Started from the program folder: the data files are in Data, help and log beside it; config.ini and new
// lists follow the executable even when it lies elsewhere (a shortcut with another working folder).
void TestDataFolder::pathsInsideData() {
    const QString start = MakeFolder(QStringLiteral("start"));
    MakeFolder(QStringLiteral("start/Data"));
    // The executable folder is deliberately different from the start folder, so the last two
    // checks prove that config and new lists follow the executable rather than the working folder.
    const QString exe = MakeFolder(QStringLiteral("exe"));
    DataFolder::SetExecutableFolderForTests(exe);
    QVERIFY(QDir::setCurrent(start));
    DataFolder::MoveToDataFolder();

    // After the move the working folder is start/Data, so the database and Lists are inside it,
    // while help and log, one level up, land in start itself.
    QCOMPARE(DataFolder::DatabasePath(), start + u"/Data/DB.sqlite"_s);
    QCOMPARE(DataFolder::ListsFolder(), start + u"/Data/Lists/"_s);
    QCOMPARE(DataFolder::HelpPath(u"help.chm"_s), start + u"/help.chm"_s);
    QCOMPARE(DataFolder::LogPath(), start + u"/log.txt"_s);
    QCOMPARE(DataFolder::ConfigPath(), exe + u"/Data/config.ini"_s);
    QCOMPARE(DataFolder::NewListsFolder(), exe + u"/Data/Lists/"_s);
}

// Without Data everything that follows the working folder stays in the start folder or above it.
void TestDataFolder::pathsWithoutData() {
    const QString start = MakeFolder(QStringLiteral("start"));
    // The executable folder and the start folder are the same here, and no Data folder exists, so
    // the working folder stays start.
    DataFolder::SetExecutableFolderForTests(start);
    QVERIFY(QDir::setCurrent(start));
    DataFolder::MoveToDataFolder();

    QCOMPARE(DataFolder::DatabasePath(), start + u"/DB.sqlite"_s);
    QCOMPARE(DataFolder::ListsFolder(), start + u"/Lists/"_s);
    // Log and help still go one level above the working folder; with the working folder at
    // FRoot/start, that is FRoot rather than start.
    QCOMPARE(DataFolder::LogPath(), FRoot + u"/log.txt"_s);
    QCOMPARE(DataFolder::HelpPath(u"help.html"_s), FRoot + u"/help.html"_s);
    // ConfigPath still names exe/Data/config.ini although no Data folder was made, so it does not
    // depend on the folder existing.
    QCOMPARE(DataFolder::ConfigPath(), start + u"/Data/config.ini"_s);
}

void TestDataFolder::executableFolderOverride() {
    const QString real = QCoreApplication::applicationDirPath();
    // The override ends with a slash, yet the expected config path has a single slash before Data,
    // so the trailing slash must be dropped.
    DataFolder::SetExecutableFolderForTests(FRoot + u"/"_s);
    QCOMPARE(DataFolder::ConfigPath(), FRoot + u"/Data/config.ini"_s);
    DataFolder::SetExecutableFolderForTests(QString());
    // After an empty override, the executable folder is the running test binary's own folder
    // again.
    QCOMPARE(DataFolder::ExecutableFolder(), real);
    QCOMPARE(DataFolder::ConfigPath(), real + u"/Data/config.ini"_s);
}

// The first three columns are the facts passed in; installed and seeds are the expected Kind and
// SharedFolder for an executable folder of /opt/tomelog.
void TestDataFolder::decide_data() {
    QTest::addColumn<bool>("dataBeside");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("seeds");
    // With Data beside the executable and writable, the program is portable and has no seed
    // folder, whether or not a share folder exists.
    QTest::newRow("portable writable") << true << true << false << false << "";
    QTest::newRow("portable writable beside a share folder") << true << true << true << false << "";
    // With Data present but read-only, the program counts as installed and seeds from that Data
    // folder, /opt/tomelog/Data, even when a share folder is also present.
    QTest::newRow("portable read-only") << true << false << false << true << "/opt/tomelog/Data";
    QTest::newRow("portable read-only beside a share folder") << true << false << true << true << "/opt/tomelog/Data";
    // With no Data but a share folder, the program is installed and seeds from
    // /opt/tomelog/../share/tomelog, given resolved as /opt/share/tomelog.
    QTest::newRow("installed") << false << false << true << true << "/opt/share/tomelog";
    // With neither folder present, the program is not installed and there is nothing to seed from.
    QTest::newRow("missing folders") << false << false << false << false << "";
}

void TestDataFolder::decide() {
    QFETCH(bool, dataBeside);
    QFETCH(bool, writable);
    QFETCH(bool, shared);
    QFETCH(bool, installed);
    QFETCH(QString, seeds);
    // /opt/tomelog is never created, so the outcome comes only from the three facts set below.
    DataFolder::Facts facts;
    facts.DataBesideExecutable = dataBeside;
    facts.DataBesideWritable = writable;
    facts.SharedFolder = shared;
    const DataFolder::Place place = DataFolder::Decide(facts, QStringLiteral("/opt/tomelog"));
    // Only whether Kind is Installed is compared, not which other kind is returned.
    QCOMPARE(place.Kind == DataFolder::Install::Installed, installed);
    QCOMPARE(place.SharedFolder, seeds);
}

// The facts as the file system gives them; a Data that is a file is no data folder.
void TestDataFolder::look_data() {
    // A layout ending in a slash is made as a folder under usr/bin, any other non-empty layout as
    // a file, and an empty layout adds nothing.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("dataBeside");
    QTest::addColumn<bool>("shared");
    QTest::newRow("Data folder") << "Data/" << true << false;
    QTest::newRow("Data is a file") << "Data" << false << false;
    QTest::newRow("share folder") << "../share/tomelog/" << false << true;
    QTest::newRow("share is a file") << "../share/tomelog" << false << false;
    QTest::newRow("nothing") << "" << false << false;
}

void TestDataFolder::look() {
    QFETCH(QString, layout);
    QFETCH(bool, dataBeside);
    QFETCH(bool, shared);
    const QString exe = MakeFolder(QStringLiteral("usr/bin"));
    if (layout.endsWith(QLatin1Char('/')))
        MakeFolder(QStringLiteral("usr/bin/") + layout);
    else if (!layout.isEmpty())
        MakeFile(QStringLiteral("usr/bin/") + layout);
    // Look inspects the real files, so a Data or share entry that is a plain file must yield
    // false.
    const DataFolder::Facts facts = DataFolder::Look(exe);
    QCOMPARE(facts.DataBesideExecutable, dataBeside);
    QCOMPARE(facts.DataBesideWritable, dataBeside); // the temporary folder is the user's own
    // A share path that is a file does not count as a shared folder, in the same way as Data.
    QCOMPARE(facts.SharedFolder, shared);
}

// Started from the home folder as a menu does: nothing goes to the start folder, everything to the user's folders.
void TestDataFolder::installedKeepsDataInUserFolders() {
    // MakeInstallation has made only the shared files and the executable folder, so the start
    // folder's Data is the only Data present.
    MakeInstallation();
    const QString start = MakeFolder(QStringLiteral("start"));
    MakeFolder(QStringLiteral("start/Data")); // a start folder's Data means nothing to an installed program
    QVERIFY(QDir::setCurrent(start));

    DataFolder::MoveToDataFolder();

    // The XDG data home plus the Tomelog folder; the database, lists, log and the working folder
    // itself all belong here.
    const QString data = FRoot + u"/home/.local/share/Tomelog"_s;
    // An empty Problem means every user folder could be made; otherwise its text is printed as the
    // failure message.
    QVERIFY2(DataFolder::Problem().isEmpty(), qPrintable(DataFolder::Problem()));
    QVERIFY(DataFolder::Kind() == DataFolder::Install::Installed);
    QCOMPARE(QDir::currentPath(), data);
    QCOMPARE(DataFolder::WorkingFolder(), data);
    QCOMPARE(DataFolder::DatabasePath(), data + u"/DB.sqlite"_s);
    QCOMPARE(DataFolder::ListsFolder(), data + u"/Lists/"_s);
    QCOMPARE(DataFolder::NewListsFolder(), data + u"/Lists/"_s);
    QCOMPARE(DataFolder::LogPath(), data + u"/log.txt"_s);
    QCOMPARE(DataFolder::ConfigPath(), FRoot + u"/home/.config/Tomelog/config.ini"_s);
    // Help is read from the shared installation and is not copied into the user's folder.
    QCOMPARE(DataFolder::HelpPath(u"help.html"_s), FRoot + u"/usr/share/tomelog/help.html"_s);
    QVERIFY(QFileInfo(FRoot + u"/home/.config/Tomelog"_s).isDir());
    // The shipped list and report template are copied into the user's data folder on first start.
    QVERIFY(QFileInfo(data + u"/Lists/list1.xml"_s).isFile());
    QVERIFY(QFileInfo(data + u"/Reports/RL_page.lrf"_s).isFile());
    QVERIFY(QFileInfo(data + u"/Reports/RL_page.lrf"_s).isWritable());
    // The start folder still holds only the Data folder the test made, and that folder stays
    // empty, so nothing was written into the start folder.
    QCOMPARE(QDir(start).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{u"Data"_s});
    QVERIFY(QDir(start + u"/Data"_s).isEmpty());
}

// A list the user deleted stays deleted; a missing report template comes back; the user's own changes stay.
void TestDataFolder::installedSeedsOnlyOnce() {
    MakeInstallation();
    // The first run creates the user folders and seeds them; the working folder plays no part for
    // an installed program.
    DataFolder::MoveToDataFolder();
    const QString data = FRoot + u"/home/.local/share/Tomelog"_s;
    QVERIFY(QFile::remove(data + u"/Lists/list1.xml"_s));
    QVERIFY(QFile::remove(data + u"/Reports/RL_page.lrf"_s));
    // A user-made template with the same name as a shipped one is created after the first run, so
    // seeding has not touched it yet.
    MakeFile(QStringLiteral("home/.local/share/Tomelog/Reports/WL_page.lrf"), "mine");
    MakeFile(QStringLiteral("usr/share/tomelog/Reports/WL_page.lrf"), "shipped");

    // The second run must restore only what is missing and still shipped, without overwriting
    // files that already exist.
    DataFolder::MoveToDataFolder();

    QVERIFY2(DataFolder::Problem().isEmpty(), qPrintable(DataFolder::Problem()));
    // A list the user removed is not seeded again.
    QVERIFY(!QFileInfo::exists(data + u"/Lists/list1.xml"_s));
    // The removed report template is copied back.
    QVERIFY(QFileInfo(data + u"/Reports/RL_page.lrf"_s).isFile());
    QFile mine(data + u"/Reports/WL_page.lrf"_s);
    QVERIFY(mine.open(QIODevice::ReadOnly));
    // The user's own bytes survive although the shipped file with the same name differs.
    QCOMPARE(mine.readAll(), QByteArray("mine"));
}

// A user folder that cannot be made (here a file stands where a folder should be, which holds even for the
// administrator): one message naming the folder; the working folder stays and nothing is made anywhere.
void TestDataFolder::unusableUserFolder_data() {
    // blocker is the path made as a file, and named is the folder the message must name, relative
    // to FRoot.
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("named");
    // When the data home itself is a file, the message names the Tomelog folder below it, not the
    // blocking file.
    QTest::newRow("data home is a file") << "home/.local/share"
                                         << "/home/.local/share/Tomelog";
    QTest::newRow("data folder is a file") << "home/.local/share/Tomelog"
                                           << "/home/.local/share/Tomelog";
    QTest::newRow("config home is a file") << "home/.config"
                                           << "/home/.config/Tomelog";
    QTest::newRow("Lists is a file") << "home/.local/share/Tomelog/Lists"
                                     << "/home/.local/share/Tomelog/Lists";
    QTest::newRow("Reports is a file") << "home/.local/share/Tomelog/Reports"
                                       << "/home/.local/share/Tomelog/Reports";
}

void TestDataFolder::unusableUserFolder() {
    QFETCH(QString, blocker);
    QFETCH(QString, named);
    MakeInstallation();
    // For the Lists and Reports rows, MakeFile first makes home/.local/share/Tomelog as a parent
    // and then puts the file inside it.
    MakeFile(blocker);
    const QString start = MakeFolder(QStringLiteral("start"));
    QVERIFY(QDir::setCurrent(start));

    DataFolder::MoveToDataFolder();

    const QString problem = DataFolder::Problem();
    // The folder is quoted in the message with « and ».
    QVERIFY2(problem.contains(QStringLiteral("«") + FRoot + named + QStringLiteral("»")), qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("Проверьте права")), qPrintable(problem));
    // The failure leaves the working folder where it was.
    QCOMPARE(QDir::currentPath(), start);
    QVERIFY(QDir(start).isEmpty());
    // No database path falls back into the start folder.
    QVERIFY(!DataFolder::DatabasePath().startsWith(start));
}

void TestDataFolder::canWrite_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("reason");
    QTest::newRow("existing file") << "folder/file" << true << "";
    QTest::newRow("new file in a folder") << "folder/new" << true << "";
    // When the parent folder is missing, the reason names that folder, here FRoot/missing.
    QTest::newRow("missing folder") << "missing/new" << false << "папки «%1/missing» нет";
    QTest::newRow("a folder where the file should be") << "folder/sub" << false << "лежит папка";
    // A path that runs through a file is reported as the file's path being a missing folder.
    QTest::newRow("under a file") << "folder/file/new" << false << "папки «%1/folder/file» нет";
}

void TestDataFolder::canWrite() {
    QFETCH(QString, path);
    QFETCH(bool, writable);
    QFETCH(QString, reason);
    // These two fixtures provide the existing file, the existing folder and a folder standing
    // where a file is asked for.
    MakeFile(QStringLiteral("folder/file"));
    MakeFolder(QStringLiteral("folder/sub"));
    QString why = QStringLiteral("not set");
    QCOMPARE(DataFolder::CanWrite(FRoot + QLatin1Char('/') + path, &why), writable);
    if (writable)
        QCOMPARE(why, QString());
    else
        QVERIFY2(why.contains(reason.contains(QLatin1String("%1")) ? reason.arg(FRoot) : reason), qPrintable(why));
}

// A portable start where the database cannot be made is told before SQLite is asked.
void TestDataFolder::portableDatabaseFolderProblem() {
    const QString start = MakeFolder(QStringLiteral("start"));
    // A folder named DB.sqlite stands where the database file belongs.
    MakeFolder(QStringLiteral("start/Data/DB.sqlite"));
    // The executable folder is the start folder, and its Data folder is writable, so the start
    // stays portable.
    DataFolder::SetExecutableFolderForTests(start);
    QVERIFY(QDir::setCurrent(start));

    DataFolder::MoveToDataFolder();

    QVERIFY(DataFolder::Kind() == DataFolder::Install::Portable);
    // The move into Data happens even though the database cannot be made there.
    QCOMPARE(QDir::currentPath(), start + u"/Data"_s);
    QVERIFY2(DataFolder::Problem().contains(start + u"/Data"_s), qPrintable(DataFolder::Problem()));
}

TOMELOG_REGISTER_TEST(TestDataFolder)
#include "TestDataFolder.moc"
