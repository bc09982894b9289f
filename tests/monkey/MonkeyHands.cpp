/*
 * Turns one random draw into synthetic input on a given widget, through QTest for keys and mouse
 * and through sendEvent for context menus and the wheel. Each action writes its log line before
 * sending events, because a modal dialog opened by the event may keep the call from returning for
 * a long time. Keys pass through an optional quit guard first, and typing and dragging hold a
 * QPointer so they stop once the widget is destroyed midway.
 */
#include "MonkeyHands.h"

#include "MonkeyRandom.h"
#include "TypeText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

namespace {
struct KeyChoice {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char16_t* Name;
};

// Built once; one key with different modifiers counts as separate choices, so Down is tried plain,
// with Alt and with Shift.
const QList<KeyChoice>& Keys() {
    static const QList<KeyChoice> keys{
        {Qt::Key_Escape, Qt::NoModifier, u"Esc"},
        {Qt::Key_Return, Qt::NoModifier, u"Enter"},
        {Qt::Key_Enter, Qt::KeypadModifier, u"KpEnter"},
        {Qt::Key_Delete, Qt::NoModifier, u"Del"},
        {Qt::Key_Backspace, Qt::NoModifier, u"Backspace"},
        {Qt::Key_Tab, Qt::NoModifier, u"Tab"},
        {Qt::Key_Backtab, Qt::ShiftModifier, u"Shift+Tab"},
        {Qt::Key_Up, Qt::NoModifier, u"Up"},
        {Qt::Key_Down, Qt::NoModifier, u"Down"},
        {Qt::Key_Left, Qt::NoModifier, u"Left"},
        {Qt::Key_Right, Qt::NoModifier, u"Right"},
        {Qt::Key_PageUp, Qt::NoModifier, u"PgUp"},
        {Qt::Key_PageDown, Qt::NoModifier, u"PgDn"},
        {Qt::Key_Home, Qt::NoModifier, u"Home"},
        {Qt::Key_End, Qt::ControlModifier, u"Ctrl+End"},
        {Qt::Key_Space, Qt::NoModifier, u"Space"},
        {Qt::Key_F2, Qt::NoModifier, u"F2"},
        {Qt::Key_Down, Qt::AltModifier, u"Alt+Down"},
        {Qt::Key_Down, Qt::ShiftModifier, u"Shift+Down"},
        {Qt::Key_A, Qt::ControlModifier, u"Ctrl+A"},
        {Qt::Key_C, Qt::ControlModifier, u"Ctrl+C"},
        {Qt::Key_V, Qt::ControlModifier, u"Ctrl+V"},
        {Qt::Key_X, Qt::ControlModifier, u"Ctrl+X"},
        {Qt::Key_Z, Qt::ControlModifier, u"Ctrl+Z"},
        {Qt::Key_N, Qt::ControlModifier, u"Ctrl+N"},
        {Qt::Key_F, Qt::ControlModifier, u"Ctrl+F"},
        {Qt::Key_S, Qt::ControlModifier, u"Ctrl+S"},
        {Qt::Key_P, Qt::ControlModifier, u"Ctrl+P"},
        {Qt::Key_U, Qt::ControlModifier, u"Ctrl+U"},
        {Qt::Key_H, Qt::ControlModifier, u"Ctrl+H"},
        {Qt::Key_L, Qt::ControlModifier, u"Ctrl+L"},
        {Qt::Key_I, Qt::ControlModifier, u"Ctrl+I"},
        {Qt::Key_O, Qt::ControlModifier, u"Ctrl+O"},
        {Qt::Key_W, Qt::ControlModifier, u"Ctrl+W"},
        {Qt::Key_Return, Qt::ControlModifier, u"Ctrl+Enter"},
        {Qt::Key_E, Qt::ControlModifier, u"Ctrl+E"},
        {Qt::Key_D, Qt::ControlModifier, u"Ctrl+D"},
        {Qt::Key_Insert, Qt::NoModifier, u"Ins"},
    };
    return keys;
}

QString Describe(const QWidget* widget) {
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

// Escapes newline and tab after the cut to 60 characters, so the shown text may run past 60; a
// 75-character text ends with …[75].
QString Shown(const QString& text) {
    QString shown = text.left(60);
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return text.size() > 60 ? shown + QStringLiteral("…[%1]").arg(text.size()) : shown;
}
} // namespace

QPoint TMonkeyHands::AnyPoint(QWidget* widget) {
    // max(1, …) keeps a zero-sized widget from asking for a draw below zero; such a widget then
    // gets the point 0,0.
    return {FRandom.Below(std::max(1, widget->width())), FRandom.Below(std::max(1, widget->height()))};
}

void TMonkeyHands::Act(QWidget* widget, const std::function<void(const QString&)>& log) {
    // Weights out of 100: key 30, type 18, paste 7, click 23, context menu 8, drag 8, wheel 6.
    const int roll = FRandom.Below(100);
    if (roll < 30)
        Key(widget, log);
    else if (roll < 48) {
        const QString text = FRandom.Text();
        log(QStringLiteral("type %1 \"%2\"").arg(Describe(widget), Shown(text)));
        Type(widget, text);
    } else if (roll < 55)
        Paste(widget, log);
    else if (roll < 78)
        Click(widget, log);
    else if (roll < 86)
        ContextMenu(widget, log);
    else if (roll < 94)
        Drag(widget, log);
    else
        Wheel(widget, log);
}

void TMonkeyHands::Key(QWidget* widget, const std::function<void(const QString&)>& log) {
    const KeyChoice& choice = FRandom.Pick(Keys());
    // With no guard set every key is pressed; a guarded key is only logged as skipped.
    if (FQuits && FQuits(widget, choice.Key, choice.Modifiers)) {
        log(QStringLiteral("key %1 on %2 skipped: it would end the program")
                .arg(QString::fromUtf16(choice.Name), Describe(widget)));
        return;
    }
    log(QStringLiteral("key %1 on %2").arg(QString::fromUtf16(choice.Name), Describe(widget)));
    QTest::keyClick(widget, Qt::Key(choice.Key), choice.Modifiers);
}

void TMonkeyHands::Type(QWidget* widget, const QString& text) {
    // The widget may go away under the typing (Enter in the text may close its window).
    const QPointer<QWidget> alive(widget);
    for (const QChar c : text) {
        // Checked before every character: an Enter typed earlier may already have hidden or
        // destroyed the widget.
        if (!alive || !alive->isVisible())
            return;
        // A newline in the text is sent as a Return key rather than as typed text.
        if (c == QLatin1Char('\n'))
            QTest::keyClick(alive, Qt::Key_Return);
        else
            TypeText(alive, QString(c));
    }
}

void TMonkeyHands::Paste(QWidget* widget, const std::function<void(const QString&)>& log) {
    const QString text = FRandom.Text(true);
    log(QStringLiteral("paste on %1 \"%2\"").arg(Describe(widget), Shown(text)));
    // Goes through the real clipboard, so the paste reaches the widget through its own Ctrl+V
    // handling.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

void TMonkeyHands::Click(QWidget* widget, const std::function<void(const QString&)>& log) {
    const QPoint at = AnyPoint(widget);
    // Independent draws: 20% double-click, 15% a modifier split evenly between Ctrl and Shift, 10%
    // middle button instead of left.
    const bool twice = FRandom.Chance(0.2);
    const Qt::KeyboardModifiers modifiers =
        FRandom.Chance(0.15) ? (FRandom.Chance(0.5) ? Qt::ControlModifier : Qt::ShiftModifier) : Qt::NoModifier;
    const Qt::MouseButton button = FRandom.Chance(0.1) ? Qt::MiddleButton : Qt::LeftButton;
    log(QStringLiteral("%1 %2 on %3 at %4,%5 mods %6")
            .arg(twice ? QStringLiteral("double-click") : QStringLiteral("click"))
            .arg(int(button))
            .arg(Describe(widget))
            .arg(at.x())
            .arg(at.y())
            .arg(int(modifiers)));
    if (twice)
        QTest::mouseDClick(widget, button, modifiers, at);
    else
        QTest::mouseClick(widget, button, modifiers, at);
}

void TMonkeyHands::Drag(QWidget* widget, const std::function<void(const QString&)>& log) {
    const QPoint from = AnyPoint(widget);
    const QPoint to = AnyPoint(widget);
    log(QStringLiteral("drag on %1 from %2,%3 to %4,%5")
            .arg(Describe(widget))
            .arg(from.x())
            .arg(from.y())
            .arg(to.x())
            .arg(to.y()));
    const QPointer<QWidget> alive(widget);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    // Four moves at quarter steps: from 0,0 to 100,40 gives 25,10, 50,20, 75,30 and 100,40; the
    // loop stops if a move destroys the widget.
    for (int i = 1; i <= 4 && alive; ++i)
        QTest::mouseMove(alive, from + (to - from) * i / 4);
    // Skipped when the press or a move has destroyed the widget.
    if (alive)
        QTest::mouseRelease(alive, Qt::LeftButton, Qt::NoModifier, to);
}

void TMonkeyHands::ContextMenu(QWidget* widget, const std::function<void(const QString&)>& log) {
    const QPoint at = AnyPoint(widget);
    log(QStringLiteral("context menu on %1 at %2,%3").arg(Describe(widget)).arg(at.x()).arg(at.y()));
    // Sent directly with the Mouse reason and both local and global positions, so a handler that
    // places a menu at the cursor gets a valid place.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &request);
}

void TMonkeyHands::Wheel(QWidget* widget, const std::function<void(const QString&)>& log) {
    const QPoint at = AnyPoint(widget);
    // Whole notches of 120 from -360 to 360, zero included, seven equal choices.
    const int delta = (FRandom.Below(7) - 3) * 120;
    log(QStringLiteral("wheel %1 on %2").arg(delta).arg(Describe(widget)));
    // Vertical angle delta only, with no pixel delta, no buttons held and no scroll phase.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}
