#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

// Runs the installed program the way a user starts it and looks at the files it leaves.
class TestStartup : public QObject {
    Q_OBJECT

    // Names of the objects in a database file, read without disturbing the running program.
    static QStringList SchemaOf(const QString& path) {
        QStringList names;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            const char* sql = "SELECT type||':'||name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY 1";
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
                while (sqlite3_step(stmt) == SQLITE_ROW)
                    names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return names;
    }

    static QStringList FullSchema() {
        return {u"index:Books_AuthorID"_s, u"index:ReadList_BookID"_s, u"index:id_B"_s,
                u"index:id_a"_s,           u"table:Authors"_s,         u"table:BookDetails"_s,
                u"table:Books"_s,          u"table:ReadList"_s,        u"table:WishList"_s};
    }

    // Starts the program in folder, waits until the database has its schema, then stops the program.
    static QStringList RunUntilDatabaseReady(const QString& folder, const QString& dbPath) {
        QProcess program;
        program.setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TOMELOG_DIST_DIR "/tomelog"), {});
        if (!program.waitForStarted(10000))
            return {QStringLiteral("not started: ") + program.errorString()};
        QStringList schema;
        for (int i = 0; i < 200 && schema.size() < FullSchema().size(); ++i) {
            QTest::qWait(100);
            schema = SchemaOf(dbPath);
        }
        const bool stillRunning = program.state() == QProcess::Running;
        program.kill();
        program.waitForFinished(10000);
        if (!stillRunning)
            schema << QStringLiteral("program ended by itself");
        return schema;
    }

private slots:
    void startWithDataFolderCreatesDatabaseThere() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Data")));
        const QString db = dir.filePath(QStringLiteral("Data/DB.sqlite"));
        QCOMPARE(RunUntilDatabaseReady(dir.path(), db), FullSchema());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("DB.sqlite"))));
        // Nothing went wrong, so nothing was logged beside the data folder.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("log.txt"))));
    }

    void startWithoutDataFolderUsesStartFolder() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("DB.sqlite"));
        QCOMPARE(RunUntilDatabaseReady(dir.path(), db), FullSchema());
    }

    void installationLaysOutTheProgramFolder() {
        const QDir dist(QStringLiteral(TOMELOG_DIST_DIR));
        QVERIFY(QFileInfo(dist.filePath(QStringLiteral("tomelog"))).isExecutable());
        QVERIFY(dist.exists(QStringLiteral("Data/Lists")));
        QVERIFY(dist.exists(QStringLiteral("Data/Reports")));
        QVERIFY(dist.exists(QStringLiteral("help.html")));
    }
};

TOMELOG_REGISTER_TEST(TestStartup)
#include "TestStartup.moc"
