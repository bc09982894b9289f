#pragma once

#include "output/Navigator.h"

class TMainFm;

// The hub's side of the navigator: it knows every window the main window created.
class TAppNavigator : public TNavigator {
public:
    explicit TAppNavigator(TMainFm& main) : FMain(main) {}

    void ShowWindow(Window window) override;
    void ShowAuthor(const QString& name) override;
    void ShowAuthorBooks(const QString& name) override;
    void ShowBook(const QString& title) override;

private:
    QWidget* WindowOf(Window window) const;

    TMainFm& FMain;
};
