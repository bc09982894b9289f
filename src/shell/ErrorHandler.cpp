/*
 * Turns exceptions into a log line and a message for the user. HandleCurrentException rethrows the
 * exception being handled and passes it to ApplicationPropertiesException. That function describes
 * the exception, appends a timestamped line to the file at DataFolder::LogPath() and shows an
 * error box through TDialogService. When the log cannot be written, the box says why instead of
 * pointing to the log. TGuardScope records whether a database transaction was open when it was
 * made, so that RollBackRefusedWork undoes only a transaction begun after it.
 */
#include "shell/ErrorHandler.h"

#include "shell/DataFolder.h"
#include "shell/DialogService.h"
#include "storage/DM.h"
#include "storage/TomeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <cxxabi.h>
#include <memory>
#include <new>
#include <typeinfo>

namespace ErrorHandler {

namespace {
// TDM::Exists is asked first, so no transaction state is read from a data module that does not
// exist.
bool InTransaction() {
    return TDM::Exists() && TDM::Instance().DB.InTransaction();
}
} // namespace

// The state is captured once at construction, so a scope made inside an open transaction never
// rolls that transaction back.
TGuardScope::TGuardScope() : FTransactionBefore(InTransaction()) {}

void TGuardScope::RollBackRefusedWork() const {
    // Returns early when the transaction belongs to an outer caller (it was open before) or when
    // none is open now.
    if (FTransactionBefore || !InTransaction())
        return;
    try {
        TDM::Instance().DB.Rollback();
    } catch (const std::exception& e) {
        Log(e);
    }
}

namespace {
QString DemangledName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, which std::free releases. When status is not 0 or
    // the buffer is null, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

// Empty when the line was written; otherwise what the user should know about the log.
QString AppendToLog(const QString& line) {
    const QString path = DataFolder::LogPath();
    QString reason;
    QFile log(path);
    // CanWrite runs first so that a missing folder or a read-only file gives a readable reason; a
    // failed open falls back to the file's errorString.
    if (DataFolder::CanWrite(path, &reason) && log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        QTextStream out(&log);
        out << line << '\n';
        out.flush();
        // Checked after the flush, so a write failure such as a full disk is caught here.
        if (out.status() == QTextStream::Ok && log.error() == QFileDevice::NoError)
            return {};
        reason = log.errorString();
    } else if (reason.isEmpty()) {
        reason = log.errorString();
    }
    return QStringLiteral("Записать log-файл «%1» не удалось: %2. Проверьте права на папку «%3».")
        .arg(QDir::toNativeSeparators(path), reason, QDir::toNativeSeparators(QFileInfo(path).path()));
}
} // namespace

ErrorInfo Describe(const std::exception& e) {
    // Only ETomeError carries its own module and class names; any other exception is logged under
    // "std" with its demangled type name.
    if (const auto* own = dynamic_cast<const ETomeError*>(&e))
        return {own->moduleName(), own->className(), own->message()};
    return {QStringLiteral("std"), DemangledName(typeid(e)), QString::fromLocal8Bit(e.what())};
}

QString LogLine(const ErrorInfo& info, const QDateTime& when) {
    QString message = info.Message;
    // CRLF is replaced before a lone CR, so "a\r\nb" gets one line break, not two.
    message.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Continuation lines are indented four spaces: "a\nb" becomes "a\n    b".
    message.replace(QLatin1Char('\n'), QLatin1String("\n    "));
    const QString stamp = QLocale().toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                          when.time().toString(QStringLiteral("HH:mm:ss"));
    // For example, "[<short date> 14:05:09: std] std::runtime_error - boom".
    return QStringLiteral("[%1: %2] %3 - %4").arg(stamp, info.ModuleName, info.ClassName, message);
}

QString MessageText(const ErrorInfo& info, const QString& logProblem) {
    return QStringLiteral("Ошибка!\n%1: %2\n%3")
        .arg(info.ClassName, info.Message,
             logProblem.isEmpty() ? QStringLiteral("Сделана запись в log-файле") : logProblem);
}

QString UserMessageText(const std::exception& e, const QString& logProblem) {
    // Only the program's own errors show their text to the user; any other exception shows a fixed
    // cause, and its details go only to the log.
    if (dynamic_cast<const ETomeError*>(&e))
        return MessageText(Describe(e), logProblem);
    const QString cause = dynamic_cast<const std::bad_alloc*>(&e)
                              ? QStringLiteral("Программе не хватило памяти, действие прервано.")
                              : QStringLiteral("Внутренняя ошибка программы, действие прервано.");
    return QStringLiteral("Ошибка!\n%1\n%2")
        .arg(cause, logProblem.isEmpty() ? QStringLiteral("Сделана запись в log-файле") : logProblem);
}

void Log(const std::exception& e) {
    // Writes the log line only; a log problem is dropped and no message is shown.
    AppendToLog(LogLine(Describe(e), QDateTime::currentDateTime()));
}

void ApplicationPropertiesException(const std::exception& e) {
    const ErrorInfo info = Describe(e);
    const QString logProblem = AppendToLog(LogLine(info, QDateTime::currentDateTime()));
    TDialogService::Instance().Message(QStringLiteral("Tomelog - домашняя библиотека"), UserMessageText(e, logProblem),
                                       TDialogService::Icon::Error);
}

void HandleCurrentException() {
    try {
        // Rethrows the exception currently being handled, so this must be called from inside a
        // catch block.
        throw;
    } catch (const std::exception& e) {
        ApplicationPropertiesException(e);
    } catch (...) {
        // A non-std exception becomes an ETomeError with a fixed text, so it is logged and shown
        // like the program's own errors.
        ApplicationPropertiesException(ETomeError(QStringLiteral("Непредвиденная ошибка неизвестного рода")));
    }
}

} // namespace ErrorHandler
