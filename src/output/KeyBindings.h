#pragma once

#include "output/CloseKeys.h"
#include "shell/ErrorHandler.h"

#include <QKeySequence>
#include <QShortcut>
#include <initializer_list>
#include <utility>

// A window's keys as a table: each key runs its handler through the error handler; Esc and Ctrl+W close the
// window (CloseKeys).
namespace KeyBindings {

template <class TWindow>
void Bind(TWindow* window, std::initializer_list<std::pair<const char*, void (TWindow::*)()>> keys) {
    for (const auto& [sequence, handler] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(sequence)), window);
        ErrorHandler::Connect(shortcut, &QShortcut::activated, window, handler);
    }
    CloseKeys::Bind(window);
}

} // namespace KeyBindings
