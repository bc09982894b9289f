#pragma once

#include <QPoint>
#include <QString>
#include <QtCore/qnamespace.h>
#include <functional>

class QWidget;
class TMonkeyRandom;

// What a user's hands do to one widget: keys, typing, pastes, clicks, drags, the wheel. Each returns the line that
// describes it for the log, written before the events are sent (they may open a dialog and not return soon).
class TMonkeyHands {
public:
    explicit TMonkeyHands(TMonkeyRandom& random) : FRandom(random) {}

    // Picks one of the actions below at random.
    void Act(QWidget* widget, const std::function<void(const QString&)>& log);

    // Keys that would end the program from the main window are never pressed there.
    void SetQuitGuard(std::function<bool(QWidget*, int key, Qt::KeyboardModifiers)> quits) {
        FQuits = std::move(quits);
    }

    void Key(QWidget* widget, const std::function<void(const QString&)>& log);
    void Type(QWidget* widget, const QString& text);
    void Paste(QWidget* widget, const std::function<void(const QString&)>& log);
    void Click(QWidget* widget, const std::function<void(const QString&)>& log);
    void Drag(QWidget* widget, const std::function<void(const QString&)>& log);
    void ContextMenu(QWidget* widget, const std::function<void(const QString&)>& log);
    void Wheel(QWidget* widget, const std::function<void(const QString&)>& log);

private:
    QPoint AnyPoint(QWidget* widget);

    TMonkeyRandom& FRandom;
    std::function<bool(QWidget*, int, Qt::KeyboardModifiers)> FQuits;
};
