#pragma once

#include <QDate>
#include <QString>
#include <exception>
#include <utility>

// The application-wide handler: every exception that no code handled is logged beside the data folder and
// shown to the user; the window that raised it stays usable.
namespace ErrorHandler {

struct ErrorInfo {
    QString ModuleName;
    QString ClassName;
    QString Message;
};

ErrorInfo Describe(const std::exception& e);
QString LogLine(const ErrorInfo& info, const QDate& date);
QString MessageText(const ErrorInfo& info);

void ApplicationPropertiesException(const std::exception& e);
void HandleCurrentException();

// Runs a slot or event body so that no exception crosses a toolkit frame.
template <class F> void Guard(F&& body) {
    try {
        std::forward<F>(body)();
    } catch (...) {
        HandleCurrentException();
    }
}

} // namespace ErrorHandler
