/*
 * Builds the flat tool bar frame: eight fixed-size icon buttons in one row, four at the left edge
 * and four pushed to the right by a stretch. Every button except AboutBtn takes an action from
 * TMainFmActions as its default action, so a click triggers that action and the button follows its
 * icon and state. A double click on the frame is handled by the base class and then reported
 * through DoubleClicked.
 */
#include "app/MainToolBar.h"

#include "app/MainFmActions.h"
#include "output/Icons.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>

TMainToolBar::TMainToolBar(TMainFmActions& actions, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ToolBar"));
    setFixedHeight(34);
    setToolTip(QStringLiteral("Двойной щелчок для отображения скрытого главного меню"));
    AuthorsBtn = Button("AuthorsBtn", actions.ShowAuthors, QStringLiteral("Авторы... [CTRL+U]"));
    WishListBtn = Button("WishListBtn", actions.ShowWishList, QStringLiteral("Планы... [CTRL+H]"));
    LibraryBtn = Button("LibraryBtn", actions.ShowLibrary, QStringLiteral("Библиотека... [CTRL+L]"));
    ListsBtn = Button("ListsBtn", actions.ShowLists, QStringLiteral("Списки... [CTRL+I]"));
    FilterBtn = Button("FilterBtn", actions.ToggleFilters, QStringLiteral("Фильтры [CTRL+F]"));
    PrintBtn = Button("PrintBtn", actions.Print, QStringLiteral("Печать... [CTRL+P]"));
    SettingsBtn = Button("SettingsBtn", actions.ShowSettings, QStringLiteral("Настройки... [CTRL+O]"));
    // AboutBtn has no action, so its icon is set here by hand.
    AboutBtn = Button("AboutBtn", nullptr, QStringLiteral("Справка"));
    AboutBtn->setIcon(Icons::Get(QStringLiteral("about")));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(0);
    for (QToolButton* button : {AuthorsBtn, WishListBtn, LibraryBtn, ListsBtn})
        row->addWidget(button);
    // The stretch takes all spare width, pushing the second group of buttons to the right edge.
    row->addStretch(1);
    for (QToolButton* button : {FilterBtn, PrintBtn, SettingsBtn, AboutBtn})
        row->addWidget(button);
}

QToolButton* TMainToolBar::Button(const char* name, QAction* action, const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    // The button copies its action's tool tip whenever the action changes, so the hint lives on the action.
    if (action) {
        action->setToolTip(hint);
        button->setDefaultAction(action);
    }
    // Set on the button as well, so AboutBtn, which has no action, still shows its hint.
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // 34 pixels square to fill the frame's fixed height of 34, whose layout has no top or bottom
    // margin.
    button->setFixedSize(34, 34);
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

void TMainToolBar::mouseDoubleClickEvent(QMouseEvent* event) {
    QFrame::mouseDoubleClickEvent(event);
    emit DoubleClicked();
}
