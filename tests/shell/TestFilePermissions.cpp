/*
 * Checks the permission bits of four kinds of file the program creates: config.ini through
 * TIniFile, a list through TSafeFile, the log through ErrorHandler::Log and the SQLite database
 * through TConnection. Each is created under umask 022 and under 077. Each row builds a portable
 * layout with Data/Lists, moves into Data and sets the umask only while the file is being made. It
 * restores the umask, the working folder and the override before the checks, so a failed check
 * leaves no changed process state behind.
 */
#include "TestRegistry.h"
#include "shell/DataFolder.h"
#include "shell/ErrorHandler.h"
#include "shell/IniFile.h"
#include "shell/SafeFile.h"
#include "storage/Connection.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Files the program makes get what the user's umask allows, like any other program's files: shared with the group
// and others under the usual 022, private under 077.
class TestFilePermissions : public QObject {
    Q_OBJECT

    static int ModeOf(const QString& path) {
        struct stat info {};
        // Masking st_mode with 0777 keeps only the permission bits; -1 means stat failed.
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    }

private slots:
    void createdFiles_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("mode");
        // Two masks times four kinds gives eight rows; each mode is 0666 with the mask's bits
        // removed, so 022 gives 0644 and 077 gives 0600.
        for (const auto& [mask, mode] : {std::pair{022, 0644}, std::pair{077, 0600}}) {
            for (const char* kind : {"config.ini", "list file", "log", "database"}) {
                QTest::addRow("%s, umask %03o", kind, mask) << mask << QString::fromLatin1(kind) << mode;
            }
        }
    }

    void createdFiles() {
        QFETCH(int, mask);
        QFETCH(QString, kind);
        QFETCH(int, mode);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Data/Lists")));
        DataFolder::SetExecutableFolderForTests(dir.path());
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        DataFolder::MoveToDataFolder();
        // The umask is set only after the folders exist, so it affects only the file made below;
        // old is kept for restoring.
        const mode_t old = ::umask(mode_t(mask));

        QString path;
        if (kind == u"config.ini"_s) {
            path = DataFolder::ConfigPath();
            TIniFile ini(path);
            ini.WriteString(QStringLiteral("Main"), QStringLiteral("DateStyle"), QStringLiteral("Full"));
            ini.Save();
        } else if (kind == u"list file"_s) {
            path = DataFolder::NewListsFolder() + QStringLiteral("list1.xml");
            TSafeFile::Write(path, "<list/>");
        } else if (kind == u"log"_s) {
            path = DataFolder::LogPath();
            // The log is written to LogPath, one level above the working Data folder.
            ErrorHandler::Log(EFileError(QStringLiteral("x")));
        } else {
            path = DataFolder::DatabasePath();
            TConnection db;
            db.SetDatabaseName(path);
            db.Open();
            // A table is created and committed so that the database file is actually written to
            // disk.
            db.ExecuteDirect(QStringLiteral("CREATE TABLE t (a)"));
            db.Commit();
        }

        ::umask(old);
        QDir::setCurrent(saved);
        DataFolder::SetExecutableFolderForTests(QString());
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        // Both modes are compared as octal strings, so a failure prints readable values such as
        // 644 against 600.
        QCOMPARE(QString::number(ModeOf(path), 8), QString::number(mode, 8));
    }
};

TOMELOG_REGISTER_TEST(TestFilePermissions)
#include "TestFilePermissions.moc"
