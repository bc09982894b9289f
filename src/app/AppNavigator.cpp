/*
 * Resolves navigator requests against the windows the main window made: ShowWindow brings the
 * matching window forward, and the three Show calls hand a name or title to the authors or books
 * window.
 */
#include "app/AppNavigator.h"

#include "app/MainFm.h"
#include "booklists/ListsFm.h"
#include "extras/BackupsFm.h"
#include "extras/SQLfm.h"
#include "extras/SettingsFm.h"
#include "import/ImportFm.h"
#include "library/AuthorsFm.h"
#include "library/BooksFm.h"
#include "plans/WishListFm.h"

QWidget* TAppNavigator::WindowOf(Window window) const {
    switch (window) {
    case Window::Settings:
        return FMain.SettingsFm;
    case Window::Authors:
        return FMain.AuthorsFm;
    case Window::Library:
        return FMain.BooksFm;
    case Window::Plans:
        return FMain.WishListFm;
    case Window::Lists:
        return FMain.ListsFm;
    case Window::Import:
        return FMain.ImportFm;
    case Window::SQLConsole:
        return FMain.SQLfm;
    case Window::Backups:
        return FMain.BackupsFm;
    // A window with no case here gets null, and ShowWindow then does nothing.
    default:
        return nullptr;
    }
}

void TAppNavigator::ShowWindow(Window window) {
    if (QWidget* shown = WindowOf(window))
        BringToFront(shown);
}

void TAppNavigator::ShowAuthor(const QString& name) {
    // The authors and books windows exist before this runs, since CreateAuxiliaryWindows installs
    // the navigator only after making them.
    FMain.AuthorsFm->ShowAuthor(name);
}

void TAppNavigator::ShowAuthorBooks(const QString& name) {
    FMain.BooksFm->ShowAuthorBooks(name);
}

void TAppNavigator::ShowBook(const QString& title) {
    FMain.BooksFm->ShowBook(title);
}
