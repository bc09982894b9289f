#include "shell/ErrorHandler.h"

#include "shell/DataFolder.h"
#include "shell/DialogService.h"
#include "storage/DM.h"
#include "storage/TomeError.h"

#include <QFile>
#include <QLocale>
#include <QTextStream>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace ErrorHandler {

namespace {
bool InTransaction() {
    return TDM::Exists() && TDM::Instance().DB.InTransaction();
}
} // namespace

TGuardScope::TGuardScope() : FTransactionBefore(InTransaction()) {}

void TGuardScope::RollBackRefusedWork() const {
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
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

void AppendToLog(const QString& line) {
    QFile log(DataFolder::LogPath());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return; // the message box still tells the user
    QTextStream out(&log);
    out << line << '\n';
}
} // namespace

ErrorInfo Describe(const std::exception& e) {
    if (const auto* own = dynamic_cast<const ETomeError*>(&e))
        return {own->moduleName(), own->className(), own->message()};
    return {QStringLiteral("std"), DemangledName(typeid(e)), QString::fromLocal8Bit(e.what())};
}

QString LogLine(const ErrorInfo& info, const QDate& date) {
    return QStringLiteral("[%1: %2] %3 - %4")
        .arg(QLocale().toString(date, QLocale::ShortFormat), info.ModuleName, info.ClassName, info.Message);
}

QString MessageText(const ErrorInfo& info) {
    return QStringLiteral("Ошибка!\n%1: %2\nСделана запись в log-файле").arg(info.ClassName, info.Message);
}

void Log(const std::exception& e) {
    AppendToLog(LogLine(Describe(e), QDate::currentDate()));
}

void ApplicationPropertiesException(const std::exception& e) {
    const ErrorInfo info = Describe(e);
    AppendToLog(LogLine(info, QDate::currentDate()));
    TDialogService::Instance().Message(QStringLiteral("Tomelog - домашняя библиотека"), MessageText(info),
                                       TDialogService::Icon::Error);
}

void HandleCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        ApplicationPropertiesException(e);
    } catch (...) {
        ApplicationPropertiesException(ETomeError(QStringLiteral("Unknown error")));
    }
}

} // namespace ErrorHandler
