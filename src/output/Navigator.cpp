/*
 * Holds the installed navigator in a file-level pointer. Until one is installed, callers get a
 * navigator that ignores every request.
 */
#include "output/Navigator.h"

#include <QWidget>

namespace {

class TNowhere : public TNavigator {
public:
    void ShowWindow(Window) override {}
    void ShowAuthor(const QString&) override {}
    void ShowAuthorBooks(const QString&) override {}
    void ShowBook(const QString&) override {}
};

TNavigator* Installed = nullptr;

} // namespace

TNavigator& TNavigator::Instance() {
    static TNowhere nowhere;
    return Installed ? *Installed : nowhere;
}

void TNavigator::Install(TNavigator* navigator) {
    Installed = navigator;
}

void TNavigator::BringToFront(QWidget* window) {
    // showNormal undoes minimising first, so that raising and activating act on a visible window.
    window->showNormal();
    window->raise();
    window->activateWindow();
}
