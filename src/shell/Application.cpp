/*
 * Routes every event through QApplication::notify and reports any exception thrown while handling
 * it, returning false instead.
 */
#include "shell/Application.h"

#include "shell/ErrorHandler.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorHandler::HandleCurrentException();
        return false;
    }
}
