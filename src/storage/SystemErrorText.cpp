/*
 * Turns system error causes into Russian sentences. Errno maps each errno value to a sentence.
 * FromFileError recovers the errno behind a Qt error text by comparing it with strerror's text for
 * each code, then asks Errno. Texts it cannot match are kept, unless they mean "unknown", in which
 * case the errno saved after the failed call decides.
 */
#include "storage/SystemErrorText.h"

#include <cerrno>
#include <cstring>

// Codes under one case share one sentence; an unlisted code keeps its number, e.g. 42 gives
// "системная ошибка 42".
QString SystemErrorText::Errno(int code) {
    switch (code) {
    case ENOSPC:
        return QStringLiteral("на диске нет места");
    case EDQUOT:
        return QStringLiteral("исчерпана дисковая квота пользователя");
    case EFBIG:
        return QStringLiteral("файл превысил наибольший размер, разрешённый для него");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав доступа к файлу или его папке");
    case EROFS:
        return QStringLiteral("диск доступен только для чтения");
    case ENOENT:
        return QStringLiteral("файл или папка не существует");
    case ENOTDIR:
        return QStringLiteral("часть пути не является папкой");
    case EISDIR:
        return QStringLiteral("на месте файла папка");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода: диск недоступен или повреждён");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ENOMEM:
        return QStringLiteral("не хватило памяти");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл занят другой программой");
    case EXDEV:
        return QStringLiteral("файл нельзя перенести на другой диск");
    case 0:
        return QStringLiteral("система не сообщила причину");
    default:
        return QStringLiteral("системная ошибка %1").arg(code);
    }
}

QString SystemErrorText::FromFileError(const QString& errorString, int savedErrno) {
    const QString text = errorString.trimmed();
    if (!text.isEmpty()) {
        // Qt's text for a system error is strerror's, in the process's locale.
        for (int code = 1; code < 200; ++code)
            if (text == QString::fromLocal8Bit(std::strerror(code)))
                return Errno(code);
        // These two texts name no cause, so they fall through to savedErrno.
        if (text != QLatin1String("Unknown error") && text != QStringLiteral("Неизвестная ошибка"))
            return text;
    }
    return savedErrno != 0 ? Errno(savedErrno) : Errno(0);
}
