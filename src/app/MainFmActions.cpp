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
    showSettings = Make(window, "showSettings", QStringLiteral("Настройки..."), QStringLiteral("settings"));
    showSettings->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    showBackups = Make(window, "showBackups", QStringLiteral("Резервные копии..."));
    Quit = Make(window, "Quit", QStringLiteral("Выход"), QStringLiteral("quit"));
    Quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));

    tgMenu = Make(window, "tgMenu", QStringLiteral("tgMenu"));
    tgMenu->setCheckable(true);
    tgMenu->setChecked(true);
    tgToolbar = Make(window, "tgToolbar", QStringLiteral("Панель инструментов"));
    tgToolbar->setCheckable(true);
    tgToolbar->setChecked(true);
    tgFilters = Make(window, "tgFilters", QStringLiteral("Панель фильтров"), QStringLiteral("filter"));
    tgFilters->setCheckable(true);

    showAuthors = Make(window, "showAuthors", QStringLiteral("Авторы..."), QStringLiteral("authors"));
    showAuthors->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    showLibrary = Make(window, "showLibrary", QStringLiteral("Библиотека..."), QStringLiteral("library"));
    showLibrary->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    showWishList = Make(window, "showWishList", QStringLiteral("Планы..."), QStringLiteral("wishlist"));
    showWishList->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    showLists = Make(window, "showLists", QStringLiteral("Списки..."), QStringLiteral("lists"));
    showLists->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));

    Help = Make(window, "Help", QStringLiteral("Справка..."), QStringLiteral("help"));
    showAbout = Make(window, "showAbout", QStringLiteral("О программе..."), QStringLiteral("about"));
    showStats = Make(window, "showStats", QStringLiteral("Статистика..."), QStringLiteral("stats"));

    tbAdd = Make(window, "tbAdd", QStringLiteral("Добавить запись..."), QStringLiteral("add"));
    tbDelete = Make(window, "tbDelete", QStringLiteral("Удалить записи"), QStringLiteral("delete"));
    tbSelectAll = Make(window, "tbSelectAll", QStringLiteral("Выделить всё"), QStringLiteral("selectall"));
    aFindAuthor = Make(window, "aFindAuthor", QStringLiteral("Найти автора..."), QStringLiteral("authors"));
    aFindBooks = Make(window, "aFindBooks", QStringLiteral("Найти все книги автора..."), QStringLiteral("library"));
    aFindBook = Make(window, "aFindBook", QStringLiteral("Найти книгу..."), QStringLiteral("find"));
    BuildMenus(window);
}

QAction* TMainFmActions::Make(QWidget* window, const char* name, const QString& caption, const QString& icon) {
    auto* action = new QAction(caption, window);
    action->setObjectName(QString::fromLatin1(name));
    if (!icon.isEmpty())
        action->setIcon(Icons::Get(icon));
    // Shortcuts work wherever the focus is inside the window, and only while it is the active window.
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

void TMainFmActions::BuildMenus(QWidget* window) {
    FileMenu = new QMenu(QStringLiteral("Tomelog"), window);
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FileMenu->addActions({Import, Export, Print, showSettings, showBackups});
    FileMenu->addSeparator();
    FileMenu->addAction(Quit);

    ViewMenu = new QMenu(QStringLiteral("Вид"), window);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    ViewMenu->addActions({tgMenu, tgToolbar, tgFilters});

    BooksMenu = new QMenu(QStringLiteral("Книги"), window);
    BooksMenu->setObjectName(QStringLiteral("BooksMenu"));
    BooksMenu->addActions({showAuthors, showLibrary, showWishList, showLists});

    HelpMenu = new QMenu(QStringLiteral("Справка"), window);
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    HelpMenu->addActions({Help, showAbout, showStats});

    AboutPopup = new QMenu(window);
    AboutPopup->setObjectName(QStringLiteral("AboutPopup"));
    AboutPopup->addActions({Help, showStats, showAbout});

    // The column submenu goes on top of the row menu when the column menus are attached.
    RLPopup = new QMenu(window);
    RLPopup->setObjectName(QStringLiteral("RLPopup"));
    RLPopup->addAction(tbDelete);
    FindMenu = RLPopup->addMenu(Icons::Get(QStringLiteral("find")), QStringLiteral("Найти"));
    FindMenu->setObjectName(QStringLiteral("FindMenu"));
    FindMenu->addActions({aFindAuthor, aFindBooks, aFindBook});
    RLPopup->addAction(tbSelectAll);
    RLPopup->addSeparator();
    RLPopup->addActions({Export, Print});
}

void TMainFmActions::FillMenuBar(QMenuBar* bar) {
    bar->setObjectName(QStringLiteral("MainMenu"));
    bar->addMenu(FileMenu);
    bar->addMenu(ViewMenu);
    bar->addMenu(BooksMenu);
    bar->addMenu(HelpMenu);
}
