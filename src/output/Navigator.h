#pragma once

#include <QString>

class QWidget;

// How one window reaches another: it asks the program's hub, which shows the window and lets it filter itself.
// No window touches another window's widgets.
class TNavigator {
public:
    enum class Window { Settings, Authors, Library, Plans, Lists, Import, SQLConsole, Backups };

    virtual ~TNavigator() = default;

    virtual void ShowWindow(Window window) = 0;
    // The authors window filtered to the name; an empty name does nothing.
    virtual void ShowAuthor(const QString& name) = 0;
    // The library filtered to the author's books (any title).
    virtual void ShowAuthorBooks(const QString& name) = 0;
    // The library filtered to the title (any author).
    virtual void ShowBook(const QString& title) = 0;

    // The installed navigator; until one is installed, requests go nowhere.
    static TNavigator& Instance();
    // Installs the navigator for its lifetime (nullptr uninstalls).
    static void Install(TNavigator* navigator);

    // Shows a hidden or minimised window and makes it the active one.
    static void BringToFront(QWidget* window);
};
