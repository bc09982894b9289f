#include "output/CloseKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace {

// Under X11 an Esc pressed in an open drop-down goes through the shortcut map first: the drop-down hides itself
// while the key is offered as a shortcut, and the window's Esc then closes the window too. Claiming the key for
// the drop-down keeps it from every shortcut; the drop-down then closes on the key press as it does anyway.
class TPopupEscape : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || !QApplication::activePopupWidget())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Cancel))
            return false;
        key->accept();
        return true;
    }
};

void WatchPopups() {
    static TPopupEscape* filter = nullptr;
    if (filter)
        return;
    filter = new TPopupEscape;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

} // namespace

namespace CloseKeys {

void Bind(QWidget* window) {
    WatchPopups();
    for (const char* keys : {"Esc", "Ctrl+W"}) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), window);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
}

} // namespace CloseKeys
