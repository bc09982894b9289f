/*
 * Tests ErrorHandler. Guard runs a callable and catches whatever it throws, then appends one entry
 * to log.txt and shows one message through the dialog service. TScriptedDialogs takes the place of
 * that service, and its ShownDialogs lists what was shown. The tests work inside a Data folder and
 * read the log from the folder above it. LogLine, which formats one entry, is tested alone with a
 * fixed date and time.
 */
#include "ScriptedDialogs.h"
#include "TestRegistry.h"
#include "shell/DataFolder.h"
#include "shell/ErrorHandler.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

// The application-wide handler: the log line beside the data folder and the message shown.
class TestErrorHandler : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // The working folder before init, restored by cleanup.
    QString FOldFolder;

    // Returns an empty list when there is no log. Empty pieces are skipped, so the trailing
    // newline adds no line, but an entry of several lines counts once per line.
    QStringList LogLines() {
        QFile log(FDir.filePath(QStringLiteral("log.txt")));
        if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void init() {
        FOldFolder = QDir::currentPath();
        // FDir is one folder for the whole class, so Data may already exist; mkpath succeeds
        // either way.
        QDir(FDir.path()).mkpath(QStringLiteral("Data"));
        QDir::setCurrent(FDir.filePath(QStringLiteral("Data")));
        // The log is removed so that entries from earlier tests do not change the line counts.
        QFile::remove(FDir.filePath(QStringLiteral("log.txt")));
    }
    void cleanup() { QDir::setCurrent(FOldFolder); }

    void lineAndMessageOfOwnError() {
        TScriptedDialogs dialogs;
        ErrorHandler::Guard([] { throw EDatabaseError(QStringLiteral("no such table: Books")); });
        const QStringList lines = LogLines();
        QCOMPARE(lines.size(), 1);
        // The entry's date is expected in the current locale's short date format.
        const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
        QVERIFY2(lines[0].startsWith(u'[' + date + u' '), qPrintable(lines[0]));
        // Each entry ends with the area, here Database, the exception's class name and its
        // message, in that order.
        QVERIFY2(lines[0].endsWith(u": Database] EDatabaseError - no such table: Books"_s), qPrintable(lines[0]));
        QCOMPARE(dialogs.ShownDialogs().size(), 1);
        QCOMPARE(dialogs.ShownDialogs()[0].Text,
                 QStringLiteral("Ошибка!\nEDatabaseError: no such table: Books\nСделана запись в log-файле"));
        QVERIFY2(dialogs.Finished(), qPrintable(dialogs.Problems()));
    }

    void logLine_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        QTest::newRow("one line") << "refused"
                                  << "[15.12.2026 20:31:07: Database] EDatabaseError - refused";
        // The message contains both \n and \r\n; each one becomes a newline followed by four
        // spaces, and the \r is dropped.
        QTest::newRow("several lines")
            << "Не удалось открыть файл «a.xls»:\nфайл повреждён\r\nповторите"
            << "[15.12.2026 20:31:07: Database] EDatabaseError - Не удалось открыть файл «a.xls»:\n    файл "
               "повреждён\n    повторите";
    }

    // Each entry starts with its date and time; its further lines are indented, so a reader tells entries apart.
    void logLine() {
        QFETCH(QString, message);
        QFETCH(QString, line);
        const ErrorHandler::ErrorInfo info{QStringLiteral("Database"), QStringLiteral("EDatabaseError"), message};
        // The time is fixed, so the expected entry can be written out in full.
        const QDateTime when(QDate(2026, 12, 15), QTime(20, 31, 7));
        QCOMPARE(ErrorHandler::LogLine(info, when), line);
    }

    void logIsAppendedNotReplaced() {
        TScriptedDialogs dialogs;
        ErrorHandler::Guard([] { throw EConvertError(QStringLiteral("first")); });
        // Standard library exceptions are logged under the area std with their qualified class
        // name.
        ErrorHandler::Guard([] { throw std::runtime_error("second"); });
        const QStringList lines = LogLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith(QStringLiteral("TomeDate] EConvertError - first")));
        QVERIFY2(lines[1].endsWith(QStringLiteral("std] std::runtime_error - second")), qPrintable(lines[1]));
    }

    void libraryFailureShownInRussian_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("logged");
        QTest::newRow("out of memory") << "bad_alloc"
                                       << "Программе не хватило памяти, действие прервано."
                                       << "std] std::bad_alloc - std::bad_alloc";
        // For a standard exception, what() goes to the log, here vector::reserve, while the user
        // sees the general Russian message.
        QTest::newRow("other library failure") << "runtime_error"
                                               << "Внутренняя ошибка программы, действие прервано."
                                               << "std] std::runtime_error - vector::reserve";
    }

    // The message box says what happened in Russian; the C++ library's English name and text go to the log.
    void libraryFailureShownInRussian() {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        QFETCH(QString, logged);
        TScriptedDialogs dialogs;
        // kind is captured by reference; Guard calls the lambda before this test returns.
        ErrorHandler::Guard([&] {
            if (kind == QLatin1String("bad_alloc"))
                throw std::bad_alloc();
            throw std::runtime_error("vector::reserve");
        });
        QCOMPARE(dialogs.ShownDialogs().size(), 1);
        // The message has three lines: the heading, the Russian description and the note about the
        // log entry.
        QCOMPARE(dialogs.ShownDialogs()[0].Text, QStringLiteral("Ошибка!\n%1\nСделана запись в log-файле").arg(shown));
        const QStringList lines = LogLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].endsWith(logged), qPrintable(lines[0]));
        QVERIFY2(dialogs.Finished(), qPrintable(dialogs.Problems()));
    }

    void exceptionInSlotLeavesWidgetUsable() {
        TScriptedDialogs dialogs;
        QPushButton button;
        int clicks = 0;
        // Only the first click throws; the second click shows the button still works after Guard
        // caught an exception inside the slot.
        QObject::connect(&button, &QPushButton::clicked, [&] {
            ErrorHandler::Guard([&] {
                if (++clicks == 1)
                    throw EDatabaseError(QStringLiteral("refused"));
            });
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        // Only the throwing click writes a log entry.
        QCOMPARE(LogLines().size(), 1);
    }

    void unwritableLogStillShowsMessage() {
        TScriptedDialogs dialogs;
        // A folder named log.txt makes the log file impossible to open.
        QDir(FDir.path()).mkpath(QStringLiteral("log.txt")); // a folder where the log should be
        ErrorHandler::Guard([] { throw EDatabaseError(QStringLiteral("x")); });
        QCOMPARE(dialogs.ShownDialogs().size(), 1);
        // The user is told where the log should have gone, never that it was written.
        const QString text = dialogs.ShownDialogs()[0].Text;
        // The message names the intended log path in « and ».
        QVERIFY2(text.contains(QStringLiteral("«%1»").arg(FDir.filePath(QStringLiteral("log.txt")))), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Сделана запись")), qPrintable(text));
        // The folder is removed because FDir is shared by all tests, and a folder left behind
        // would block logging in the tests that follow.
        QDir(FDir.filePath(QStringLiteral("log.txt"))).removeRecursively();
    }
};

TOMELOG_REGISTER_TEST(TestErrorHandler)
#include "TestErrorHandler.moc"
