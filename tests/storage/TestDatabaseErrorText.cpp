/*
 * Checks that each SQLite failure reaches the user as an EDatabaseError whose message starts with
 * a prefix naming the database file and still contains SQLite's English text. causeIsNamed_data
 * lists one row per fault, and causeIsNamed provokes that fault on a fresh file in a temporary
 * folder. A fault in the SQL itself expects a message that starts with SQLite's words.
 */
#include "TestRegistry.h"

#include "storage/Connection.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// What the user reads when SQLite fails for a cause outside the SQL: Russian words naming the file, SQLite's own
// text after them in brackets; a fault in the SQL keeps SQLite's text.
class TestDatabaseErrorText : public QObject {
    Q_OBJECT
private slots:
    // In each row, fault picks how causeIsNamed provokes the failure, starts is the expected
    // prefix with %1 for the native file path, and english must appear anywhere in the message; in
    // the sql row both are the same text, so the message must begin with SQLite's own words.
    void causeIsNamed_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("starts");
        QTest::addColumn<QString>("english");
        QTest::newRow("full") << "full"
                              << "На диске нет места для файла «%1»: изменение не сохранено"
                              << "database or disk is full";
        QTest::newRow("read-only file") << "read-only"
                                        << "Файл «%1» доступен только для чтения"
                                        << "attempt to write a readonly database";
        QTest::newRow("not a database") << "not a database"
                                        << "Файл «%1» не является базой данных"
                                        << "file is not a database";
        QTest::newRow("folder missing") << "no folder"
                                        << "Не удалось открыть файл «%1»: нет файла, папки или прав"
                                        << "unable to open database file";
        QTest::newRow("fault in the SQL") << "sql"
                                          << "no such table: Nowhere"
                                          << "no such table: Nowhere";
    }

    // Every statement runs inside one try block, so whichever step throws first is the one
    // checked, be it Open, the CREATE or a later write.
    void causeIsNamed() {
        QFETCH(QString, fault);
        QFETCH(QString, starts);
        QFETCH(QString, english);
        // The temporary folder is new for each row and removed when the row ends, so no row finds
        // a file left by another.
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("DB.sqlite"));
        // The file is filled with 4096 'x' bytes before Open, so SQLite finds no database header
        // the first time it reads it.
        if (fault == QLatin1String("not a database")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        } else if (fault == QLatin1String("no folder")) {
            // The subfolder is never created, so SQLite cannot create the file and fails to open
            // it.
            path = dir.filePath(QStringLiteral("нет/DB.sqlite"));
        }
        TConnection db;
        db.SetDatabaseName(path);
        try {
            db.Open();
            db.ExecuteDirect(QStringLiteral("CREATE TABLE T (V BLOB)"));
            // A file's mode does not stop root, under whom tests may run; SQLite's own switch fails the same way.
            if (fault == QLatin1String("read-only"))
                db.ExecuteDirect(QStringLiteral("PRAGMA query_only = 1"));
            if (fault == QLatin1String("full")) {
                // The page cap keeps the file tiny, and the loop then adds 4000-byte blobs until a
                // write finds no room; a hundred such rows cannot fit in eight pages of SQLite's
                // default size.
                db.ExecuteDirect(QStringLiteral("PRAGMA max_page_count = 8"));
                for (int i = 0; i < 100; ++i)
                    db.ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (zeroblob(4000))"));
            } else if (fault == QLatin1String("sql")) {
                db.ExecuteDirect(QStringLiteral("SELECT * FROM Nowhere"));
            } else {
                // For the read-only row this insert is the write that query_only refuses; the
                // not-a-database and missing-folder rows are expected to have thrown by this point
                // at the latest.
                db.ExecuteDirect(QStringLiteral("INSERT INTO T VALUES (1)"));
            }
            // This is reached only when no step threw, and it fails the row instead of letting it
            // pass silently.
            QFAIL("nothing failed");
        } catch (const EDatabaseError& e) {
            // The path is put in with native separators, so on Windows the expected text has
            // backslashes as the message does; the sql template has no %1 and stays as written.
            const QString expected = starts.arg(QDir::toNativeSeparators(path));
            QVERIFY2(e.message().startsWith(expected), qPrintable(e.message()));
            QVERIFY2(e.message().contains(english), qPrintable(e.message()));
        }
    }
};

TOMELOG_REGISTER_TEST(TestDatabaseErrorText)
#include "TestDatabaseErrorText.moc"
