#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <exception>
#include <tuple>
#include <type_traits>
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
// One entry of log.txt: "[date time: module] class - message"; the message's further lines are indented, so an
// entry ends where the next line starts without a blank.
QString LogLine(const ErrorInfo& info, const QDateTime& when);
// logProblem: empty when the log line was written, else why not (the user must not be told it was).
QString MessageText(const ErrorInfo& info, const QString& logProblem = QString());
// What the message box says about the exception: the program's own errors as they are; a failure from the C++
// library (std::bad_alloc, …) in Russian, its English name and text left to the log line.
QString UserMessageText(const std::exception& e, const QString& logProblem = QString());

void ApplicationPropertiesException(const std::exception& e);
// Only the log line: for failures of work the user did not ask for (a layout saved on leaving a window).
void Log(const std::exception& e);
void HandleCurrentException();

template <class Handler, class Tuple, std::size_t... I>
void InvokeLeading(const Handler& handler, Tuple&& args, std::index_sequence<I...>);

// Calls the handler with as many of the signal's leading arguments as it takes.
template <class Handler, class... Args> void Invoke(const Handler& handler, Args&&... args) {
    if constexpr (std::is_invocable_v<const Handler&, Args...>) {
        handler(std::forward<Args>(args)...);
    } else {
        InvokeLeading(handler, std::forward_as_tuple(std::forward<Args>(args)...),
                      std::make_index_sequence<sizeof...(Args) - 1>());
    }
}

template <class Handler, class Tuple, std::size_t... I>
void InvokeLeading(const Handler& handler, Tuple&& args, std::index_sequence<I...>) {
    Invoke(handler, std::get<I>(std::forward<Tuple>(args))...);
}

// Whether the database's transaction was already open when a guarded body began: one that the body began belongs
// to the body's operation, and if the body fails nothing of it may wait in the transaction for the next, unrelated
// save (nor keep the file locked while the message shows).
class TGuardScope {
public:
    TGuardScope();
    // Rolls back a transaction that the body began and left open.
    void RollBackRefusedWork() const;

private:
    bool FTransactionBefore;
};

// Runs a slot or event body so that no exception crosses a toolkit frame.
template <class F> void Guard(F&& body) {
    const TGuardScope scope;
    try {
        std::forward<F>(body)();
    } catch (...) {
        // A dialog's handler inside a running operation (an import's preview) leaves the operation its own work.
        scope.RollBackRefusedWork();
        HandleCurrentException();
    }
}

// Connects a signal to a handler that runs through Guard: a throwing handler reaches the application-wide handler
// instead of a toolkit frame. The handler may take the signal's arguments or fewer, as with QObject::connect.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection Connect(const Sender* sender, Signal signal, const QObject* context, Handler handler) {
    return QObject::connect(sender, signal, context, [handler = std::move(handler)](auto&&... args) {
        Guard([&] { Invoke(handler, args...); });
    });
}

// The same for a member function of the receiver.
template <class Sender, class Signal, class Receiver, class R, class... Args>
QMetaObject::Connection Connect(const Sender* sender, Signal signal, Receiver* receiver,
                                R (Receiver::*method)(Args...)) {
    return Connect(sender, signal, receiver, [receiver, method](Args... args) { (receiver->*method)(args...); });
}

} // namespace ErrorHandler
