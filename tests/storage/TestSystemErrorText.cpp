/*
 * Checks that SystemErrorText::FromFileError turns a file error's text and the errno saved at the
 * failure into a Russian cause. The system's own message is recognised from its text. Qt's
 * unknown-error text, in English or Russian, defers to the saved errno. A meaningful Qt text is
 * passed through unchanged.
 */
#include "TestRegistry.h"

#include "storage/SystemErrorText.h"

#include <QTest>
#include <cerrno>
#include <cstring>

// The cause of a failed file operation as the user reads it.
class TestSystemErrorText : public QObject {
    Q_OBJECT
private slots:
    void fileErrorInRussian_data() {
        QTest::addColumn<QString>("errorString");
        QTest::addColumn<int>("savedErrno");
        QTest::addColumn<QString>("expected");
        // The expected texts come from the platform's own strerror, so recognition is checked
        // against what the C library really writes.
        const auto system = [](int code) { return QString::fromLocal8Bit(std::strerror(code)); };
        QTest::newRow("system text of a full disk") << system(ENOSPC) << 0 << "на диске нет места";
        // The text alone decides here: the saved errno is EINTR, yet the read-only cause is
        // expected.
        QTest::newRow("system text, errno already changed")
            << system(EROFS) << EINTR << "диск доступен только для чтения";
        QTest::newRow("no permission") << system(EACCES) << 0 << "нет прав доступа к файлу или его папке";
        // QSaveFile's text after a write that failed earlier.
        QTest::newRow("Qt's unknown error, errno of the write") << "Unknown error" << ENOSPC << "на диске нет места";
        QTest::newRow("translated unknown error")
            << "Неизвестная ошибка" << EDQUOT << "исчерпана дисковая квота пользователя";
        QTest::newRow("nothing known at all") << "" << 0 << "система не сообщила причину";
        // An errno with no Russian wording still yields its number, here EPIPE's.
        QTest::newRow("errno without a Russian text")
            << "Unknown error" << EPIPE << QStringLiteral("системная ошибка %1").arg(EPIPE);
        QTest::newRow("Qt's own meaningful text")
            << "Нет доступного обработчика файла" << ENOSPC << "Нет доступного обработчика файла";
    }

    void fileErrorInRussian() {
        QFETCH(QString, errorString);
        QFETCH(int, savedErrno);
        QFETCH(QString, expected);
        QCOMPARE(SystemErrorText::FromFileError(errorString, savedErrno), expected);
    }
};

TOMELOG_REGISTER_TEST(TestSystemErrorText)
#include "TestSystemErrorText.moc"
