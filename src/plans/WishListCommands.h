#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;
class TWishListBox;

// The plans window's three list buttons: make up a list (only the box learns of it until a plan is put on it),
// rename a list, delete a list with its plans or move them to another list through the chooser.
class TWishListCommands {
public:
    struct Window {
        QWidget* Owner;
        TWishListBox* Box;
        std::function<bool()> HasPlans;
        std::function<void()> FilterPlans;
        std::function<void(const QString&)> ShowMessage;
    };

    explicit TWishListCommands(Window window) : FWindow(std::move(window)) {}

    void AddList();
    void EditList();
    void DelList();

private:
    // A name the box lacks, asked for with this caption and prompt; none when cancelled or refused.
    std::optional<QString> AskNewName(const QString& caption, const QString& prompt);
    void DropEmptyList();
    // The plans of the list join a list the chooser names; false when none was chosen or the move was refused,
    // and then the box holds the list again.
    bool MovePlansOf(const QString& name);

    Window FWindow;
};
