#include "BackupFiles.h"
#include "TestRegistry.h"
#include "storage/BackupCopy.h"
#include "storage/Backups.h"
#include "storage/Connection.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
// A library of the program's schema with the given number of books, each with a journal entry.
void MakeLibrary(const QString& path, int books) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const char* schema =
        "CREATE TABLE Authors (ROWID INTEGER PRIMARY KEY, LName CHAR NOT NULL, FName CHAR, PName CHAR);"
        "CREATE TABLE Books (ROWID INTEGER PRIMARY KEY, Title CHAR NOT NULL, AuthorID INTEGER REFERENCES "
        "Authors(ROWID) ON DELETE CASCADE, Rating CHAR, Comment CHAR);"
        "CREATE TABLE ReadList (BookID INTEGER REFERENCES Books(ROWID) ON DELETE CASCADE, StartDate REAL, EndDate "
        "REAL);"
        "CREATE TABLE WishList (BookID INTEGER REFERENCES Books(ROWID) ON DELETE CASCADE, WLName CHAR, AddDate REAL);"
        "INSERT INTO Authors VALUES (1, 'Толстой', 'Лев', NULL);";
    QCOMPARE(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray fill =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Books (Title, AuthorID, Comment) SELECT 'Книга ' || i, 1, "
                       "hex(randomblob(40)) FROM n; "
                       "INSERT INTO ReadList SELECT ROWID, 2460000.5, 2460001.5 FROM Books;")
            .arg(books)
            .toUtf8();
    QCOMPARE(sqlite3_exec(db, fill.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}
} // namespace

// The program killed at any moment of a copy or a restore leaves a sound library: the old or the restored one.
class TestBackupKills : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    QString FDatabase;
    QString FCopyA;
    QString FCopyB;
    static constexpr int BooksA = 3000;
    static constexpr int BooksB = 1000;
    static constexpr int Rounds = 25;

    // Starts the child, lets it work for a random moment after it is ready, and kills it.
    void RunAndKill(const QStringList& arguments, int round) {
        QProcess child;
        child.start(QStringLiteral(TOMELOG_BACKUP_CHILD), arguments);
        QVERIFY2(child.waitForReadyRead(10000), qPrintable(QString::fromLocal8Bit(child.readAllStandardError())));
        QTest::qSleep(QRandomGenerator::global()->bounded(20 + round * 25));
        // Still working when it dies: it never stops on its own.
        QCOMPARE(child.state(), QProcess::Running);
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }

    void CheckCopies() {
        const QFileInfoList files = QDir(TBackups::FolderOf(FDatabase)).entryInfoList({QStringLiteral("*.sqlite")});
        for (const QFileInfo& file : files)
            QCOMPARE(BackupCopy::Check(file.absoluteFilePath()), QString());
    }

private slots:
    void init() {
        QVERIFY(FDir.isValid());
        FDatabase = FDir.filePath(QStringLiteral("DB.sqlite"));
        QDir().mkpath(FDir.filePath(QStringLiteral("sources")));
        FCopyA = FDir.filePath(QStringLiteral("sources/A.sqlite"));
        FCopyB = FDir.filePath(QStringLiteral("sources/B.sqlite"));
        QFile::remove(FDatabase);
        QDir(TBackups::FolderOf(FDatabase)).removeRecursively();
        if (!QFileInfo::exists(FCopyA)) {
            MakeLibrary(FCopyA, BooksA);
            MakeLibrary(FCopyB, BooksB);
        }
        QVERIFY(QFile::copy(FCopyA, FDatabase));
    }

    void killedWhileCopying() {
        for (int round = 0; round < Rounds; ++round) {
            RunAndKill({QStringLiteral("backup"), FDatabase}, round);
            QCOMPARE(BackupCopy::Check(FDatabase), QString());
            QCOMPARE(BackupFiles::Count(FDatabase, QStringLiteral("Books")), BooksA);
            CheckCopies();
        }
        // What a killed run left half-written goes with the next copy.
        TConnection db;
        db.SetDatabaseName(FDatabase);
        db.Open();
        TBackups(db).Make(QStringLiteral("вручную"), 3);
        QCOMPARE(QDir(TBackups::FolderOf(FDatabase)).entryList({QStringLiteral("*.part*")}, QDir::Files),
                 QStringList());
        QCOMPARE(TBackups(db).List().size(), 3);
    }

    void killedWhileRestoring() {
        QSet<qint64> seen;
        for (int round = 0; round < Rounds; ++round) {
            RunAndKill({QStringLiteral("restore"), FDatabase, FCopyA, FCopyB}, round);
            QCOMPARE(BackupCopy::Check(FDatabase), QString());
            const qint64 books = BackupFiles::Count(FDatabase, QStringLiteral("Books"));
            QVERIFY2(books == BooksA || books == BooksB, qPrintable(QString::number(books)));
            seen << books;
            CheckCopies();
        }
        // The kills landed on both sides of the swap, or the loop proved little.
        QCOMPARE(seen.size(), 2);
    }
};

TOMELOG_REGISTER_TEST(TestBackupKills)
#include "TestBackupKills.moc"
