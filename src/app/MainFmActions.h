#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The main window's actions with their captions, shortcuts and icons, and the menus built from them.
struct TMainFmActions {
    explicit TMainFmActions(QWidget* window);

    // Tomelog menu
    QAction* Import;
    QAction* Export;
    QAction* Print;
    QAction* showSettings;
    QAction* showBackups;
    QAction* Quit;
    // Вид menu
    QAction* tgMenu;
    QAction* tgToolbar;
    QAction* tgFilters;
    // Книги menu
    QAction* showAuthors;
    QAction* showLibrary;
    QAction* showWishList;
    QAction* showLists;
    // Справка menu
    QAction* Help;
    QAction* showAbout;
    QAction* showStats;
    // Journal rows
    QAction* tbAdd;
    QAction* tbDelete;
    QAction* tbSelectAll;
    QAction* aFindAuthor;
    QAction* aFindBooks;
    QAction* aFindBook;

    QMenu* FileMenu;
    QMenu* ViewMenu;
    QMenu* BooksMenu;
    QMenu* HelpMenu;
    QMenu* RLPopup;
    QMenu* FindMenu;
    QMenu* AboutPopup;

    void FillMenuBar(QMenuBar* bar);

private:
    QAction* Make(QWidget* window, const char* name, const QString& caption, const QString& icon = QString());
    void BuildMenus(QWidget* window);
};
