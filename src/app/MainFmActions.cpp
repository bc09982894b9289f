/*
 * Creates every action of the main window with its caption, optional icon and shortcut, then
 * arranges the same action objects into four menu-bar menus and two popup menus. The constructor
 * makes all actions through Make and calls BuildMenus last, because the menus take the action
 * pointers as they stand at that moment. FillMenuBar is called separately with a menu bar and adds
 * only the four top menus, leaving RLPopup, with its FindMenu submenu, and AboutPopup as
 * free-standing popups. An action placed in several menus is one object, so its enabled and
 * checked state shows the same in each.
 */
#include "app/MainFmActions.h"

#include "output/Icons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

TMainFmActions::TMainFmActions(QWidget* window) {
    Import = Make(window, "Import", QStringLiteral("Импорт..."), QStringLiteral("import"));
    Export = Make(window, "Export", QStringLiteral("Экспорт..."), QStringLiteral("export"));
    Export->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    Print = Make(window, "Print", QStringLiteral("Печать..."), QStringLiteral("print"));
    Print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    ShowSettings = Make(window, "showSettings", QStringLiteral("Настройки..."), QStringLiteral("settings"));
    ShowSettings->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    ShowBackups = Make(window, "showBackups", QStringLiteral("Резервные копии..."));
    Quit = Make(window, "Quit", QStringLiteral("Выход"), QStringLiteral("quit"));
    Quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));

    // ToggleMenu and ToggleToolbar start checked while ToggleFilters below starts unchecked;
    // ToggleMenu's caption is its own object name.
    ToggleMenu = Make(window, "tgMenu", QStringLiteral("tgMenu"));
    ToggleMenu->setCheckable(true);
    ToggleMenu->setChecked(true);
    ToggleToolbar = Make(window, "tgToolbar", QStringLiteral("Панель инструментов"));
    ToggleToolbar->setCheckable(true);
    ToggleToolbar->setChecked(true);
    ToggleFilters = Make(window, "tgFilters", QStringLiteral("Панель фильтров"), QStringLiteral("filter"));
    ToggleFilters->setCheckable(true);

    ShowAuthors = Make(window, "showAuthors", QStringLiteral("Авторы..."), QStringLiteral("authors"));
    ShowAuthors->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    ShowLibrary = Make(window, "showLibrary", QStringLiteral("Библиотека..."), QStringLiteral("library"));
    ShowLibrary->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    ShowWishList = Make(window, "showWishList", QStringLiteral("Планы..."), QStringLiteral("wishlist"));
    ShowWishList->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    ShowLists = Make(window, "showLists", QStringLiteral("Списки..."), QStringLiteral("lists"));
    ShowLists->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));

    Help = Make(window, "Help", QStringLiteral("Справка..."), QStringLiteral("help"));
    ShowAbout = Make(window, "showAbout", QStringLiteral("О программе..."), QStringLiteral("about"));
    ShowStats = Make(window, "showStats", QStringLiteral("Статистика..."), QStringLiteral("stats"));

    AddEntry = Make(window, "tbAdd", QStringLiteral("Добавить запись..."), QStringLiteral("add"));
    DeleteEntries = Make(window, "tbDelete", QStringLiteral("Удалить записи"), QStringLiteral("delete"));
    SelectAll = Make(window, "tbSelectAll", QStringLiteral("Выделить всё"), QStringLiteral("selectall"));
    FindAuthor = Make(window, "aFindAuthor", QStringLiteral("Найти автора..."), QStringLiteral("authors"));
    FindBooks = Make(window, "aFindBooks", QStringLiteral("Найти все книги автора..."), QStringLiteral("library"));
    FindBook = Make(window, "aFindBook", QStringLiteral("Найти книгу..."), QStringLiteral("find"));
    // Must follow every Make call above: the menus receive the action pointers, and one not yet
    // made would still be uninitialised.
    BuildMenus(window);
}

QAction* TMainFmActions::Make(QWidget* window, const char* name, const QString& caption, const QString& icon) {
    // The window becomes the action's parent, so the action is deleted together with the window.
    auto* action = new QAction(caption, window);
    action->setObjectName(QString::fromLatin1(name));
    if (!icon.isEmpty())
        action->setIcon(Icons::Get(icon));
    // Shortcuts work wherever the focus is inside the window, and only while it is the active window.
    action->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window keeps its shortcut live even when no visible menu or button
    // carries it, as when the menu bar is hidden.
    window->addAction(action);
    return action;
}

void TMainFmActions::BuildMenus(QWidget* window) {
    FileMenu = new QMenu(QStringLiteral("Tomelog"), window);
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FileMenu->addActions({Import, Export, Print, ShowSettings, ShowBackups});
    FileMenu->addSeparator();
    FileMenu->addAction(Quit);

    ViewMenu = new QMenu(QStringLiteral("Вид"), window);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    ViewMenu->addActions({ToggleMenu, ToggleToolbar, ToggleFilters});

    BooksMenu = new QMenu(QStringLiteral("Книги"), window);
    BooksMenu->setObjectName(QStringLiteral("BooksMenu"));
    BooksMenu->addActions({ShowAuthors, ShowLibrary, ShowWishList, ShowLists});

    HelpMenu = new QMenu(QStringLiteral("Справка"), window);
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    HelpMenu->addActions({Help, ShowAbout, ShowStats});

    // Holds the same three actions as HelpMenu in another order and is never added to the menu
    // bar.
    AboutPopup = new QMenu(window);
    AboutPopup->setObjectName(QStringLiteral("AboutPopup"));
    AboutPopup->addActions({Help, ShowStats, ShowAbout});

    // The column submenu goes on top of the row menu when the column menus are attached.
    RLPopup = new QMenu(window);
    RLPopup->setObjectName(QStringLiteral("RLPopup"));
    RLPopup->addAction(DeleteEntries);
    // addMenu creates the submenu owned by RLPopup and returns it, so FindMenu needs no parent of
    // its own.
    FindMenu = RLPopup->addMenu(Icons::Get(QStringLiteral("find")), QStringLiteral("Найти"));
    FindMenu->setObjectName(QStringLiteral("FindMenu"));
    FindMenu->addActions({FindAuthor, FindBooks, FindBook});
    RLPopup->addAction(SelectAll);
    RLPopup->addSeparator();
    RLPopup->addActions({Export, Print});
}

// Relies on BuildMenus having run in the constructor; the menus appear in the order they are added
// here.
void TMainFmActions::FillMenuBar(QMenuBar* bar) {
    bar->setObjectName(QStringLiteral("MainMenu"));
    bar->addMenu(FileMenu);
    bar->addMenu(ViewMenu);
    bar->addMenu(BooksMenu);
    bar->addMenu(HelpMenu);
}
