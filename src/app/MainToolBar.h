#pragma once

#include <QFrame>

class QAction;
class QToolButton;
struct TMainFmActions;

// The main window's tool bar: a plain panel of flat buttons; a double click on it brings the main menu back.
class TMainToolBar : public QFrame {
    Q_OBJECT
public:
    TMainToolBar(TMainFmActions& actions, QWidget* parent);

    QToolButton* AuthorsBtn;
    QToolButton* WishListBtn;
    QToolButton* LibraryBtn;
    QToolButton* ListsBtn;
    QToolButton* FilterBtn;
    QToolButton* PrintBtn;
    QToolButton* SettingsBtn;
    QToolButton* AboutBtn;

signals:
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QToolButton* Button(const char* name, QAction* action, const QString& hint);
};
