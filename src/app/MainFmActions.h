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
    QAction* ShowSettings;
    QAction* ShowBackups;
    QAction* Quit;
    // Вид menu
    QAction* ToggleMenu;
    QAction* ToggleToolbar;
    QAction* ToggleFilters;
    // Книги menu
    QAction* ShowAuthors;
    QAction* ShowLibrary;
    QAction* ShowWishList;
    QAction* ShowLists;
    // Справка menu
    QAction* Help;
    QAction* ShowAbout;
    QAction* ShowStats;
    // Journal rows
    QAction* AddEntry;
    QAction* DeleteEntries;
    QAction* SelectAll;
    QAction* FindAuthor;
    QAction* FindBooks;
    QAction* FindBook;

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
