/*
 * Runs a random test session through the application's windows, one step per zero-delay timer
 * tick, until a step or time limit is reached or a failure is recorded. Run starts a local event
 * loop and the first Tick. Each Tick schedules the next one before acting, so steps go on inside
 * any modal loop that a step opens. Step handles an open popup or modal widget first; otherwise it
 * opens, closes or switches a window, or acts on a widget. Verified saves and confirmed questions
 * become ledger expectations, which CheckLedger verifies around every step. At the end, Unwind
 * closes popups and dialogs until only the outermost Tick remains, then quits the loop.
 */
#include "Monkey.h"

#include "MonkeyDialogs.h"
#include "MonkeyLedger.h"
#include "MonkeyLog.h"
#include "MonkeyRandom.h"
#include "MonkeyWatchdog.h"
#include "TypeText.h"
#include "app/MainFm.h"
#include "app/MainFmActions.h"
#include "editors/ReadEditFm.h"
#include "journal/JournalEditFm.h"
#include "output/DBGrid.h"
#include "plans/WLEditFm.h"
#include "storage/DataSet.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

namespace {
// Unwinding gives up after this many steps without the open dialogs closing.
constexpr int UnwindLimit = 2000;

// Builds a "ClassName(objectName)" label for log lines and as the window sort key; the object must
// not be null.
QString Describe(const QObject* object) {
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(object->metaObject()->className()), object->objectName());
}

// A widget counts as interactive if it is one of the listed input, view or bar types, or if its
// direct parent is a scroll area.
bool Interactive(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           qobject_cast<const QMenuBar*>(widget) ||
           (widget->parentWidget() && qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()));
}
} // namespace

// Both lambdas capture this, so the hands and dialogs must not call them after this object is
// destroyed.
TMonkey::TMonkey(TMainFm& main, TMonkeyRandom& random, TMonkeyDialogs& dialogs, TMonkeyLedger& ledger, TMonkeyLog& log,
                 TMonkeyWatchdog& watchdog, Limits limits)
    : FMain(main), FRandom(random), FDialogs(dialogs), FLedger(ledger), FLog(log), FWatchdog(watchdog), FHands(random),
      FLimits(limits) {
    // WouldQuit is handed over as the guard, so the hands can recognise a Ctrl+W aimed at the main
    // window.
    FHands.SetQuitGuard([this](QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
        return WouldQuit(widget, key, modifiers);
    });
    FDialogs.SetQuestionHook([this](const QString& text, const QString& answer) { OnQuestion(text, answer); });
}

// Blocks until Unwind calls FQuit, then returns the collected failures. FQuit refers to the local
// loop by reference, so it is cleared once the loop has returned.
QStringList TMonkey::Run() {
    FClock.start();
    QEventLoop loop;
    FQuit = [&loop] { loop.quit(); };
    // The zero delay makes the first Tick run inside loop.exec rather than before it.
    QTimer::singleShot(0, this, &TMonkey::Tick);
    loop.exec();
    FQuit = nullptr;
    return FFailures;
}

void TMonkey::Log(const QString& text) {
    FLog.Line(FStep, text);
}

// A limit of zero or less is off. For example, Seconds = 30 ends the run once 30000 ms have
// elapsed; any recorded failure ends it at once.
bool TMonkey::Ended() const {
    return !FFailures.isEmpty() || (FLimits.Steps > 0 && FStep >= FLimits.Steps) ||
           (FLimits.Seconds > 0 && FClock.elapsed() >= FLimits.Seconds * 1000);
}

void TMonkey::Tick() {
    // FDepth counts Ticks on the stack. A step that opens a modal loop keeps its Tick there while
    // later Ticks run nested inside, and Unwind quits only from depth 1.
    ++FDepth;
    FWatchdog.Beat(FStep);
    // FUnwinding is never cleared, so the end message is logged once and every later Tick only
    // unwinds.
    if (!FUnwinding && Ended()) {
        FUnwinding = true;
        Log(QStringLiteral("end of run: closing what is open"));
    }
    if (FUnwinding) {
        Unwind();
    } else {
        // Scheduled before acting: the step may open a modal loop, and the next steps happen inside it.
        QTimer::singleShot(0, this, &TMonkey::Tick);
        // If the previous step is still inside a modal loop, its closing check has not run yet, so
        // this check covers its pending changes.
        CheckLedger();
        ++FStep;
        FDialogs.SetStep(FStep);
        Step();
        CheckLedger();
    }
    --FDepth;
}

// Each call closes at most one popup or modal widget and then reschedules itself. After
// UnwindLimit (2000) calls it records a failure and quits anyway.
void TMonkey::Unwind() {
    if (++FUnwindTicks > UnwindLimit) {
        FFailures << QStringLiteral("the open dialogs did not close at the end of the run");
        FQuit();
        return;
    }
    if (QWidget* popup = QApplication::activePopupWidget()) {
        Log(QStringLiteral("end: closing popup ") + Describe(popup));
        popup->close();
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
        Log(QStringLiteral("end: closing dialog ") + Describe(modal));
        // A QDialog is rejected rather than closed, so its exec returns Rejected.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    } else if (FDepth <= 1) {
        FQuit();
        return;
    }
    QTimer::singleShot(0, this, &TMonkey::Tick);
}

// New entries in the dialogs' error list mean the last action reported an error, so pending
// expectations are dropped rather than checked. Every failure from CheckPending is recorded with
// the step number, which makes Ended true on the next Tick.
void TMonkey::CheckLedger() {
    const QStringList& errors = FDialogs.Errors();
    if (errors.size() > FErrorsSeen) {
        // An action that reported an error promised nothing.
        FErrorsSeen = errors.size();
        if (FLedger.HasPending()) {
            Log(QStringLiteral("  ledger: an error was shown, the pending changes are not checked"));
            FLedger.DropPending();
        }
    }
    if (!FLedger.HasPending())
        return;
    for (const QString& failure : FLedger.CheckPending()) {
        Log(QStringLiteral("  LEDGER FAILURE: ") + failure);
        FFailures << QStringLiteral("step %1: %2").arg(FStep).arg(failure);
    }
}

// Popups come before modal widgets. With neither open, a roll of 0 to 99 splits as follows: 0–5
// opens a window (6%), 6–9 closes one (4%), 10–15 switches (6%), and 16–99 acts in the active
// window (84%), falling back to the main window.
void TMonkey::Step() {
    FDialogs.Reset();
    if (!FMain.isVisible()) {
        Log(QStringLiteral("the main window was closed; shown again"));
        FMain.show();
    }
    if (QWidget* popup = QApplication::activePopupWidget()) {
        if (auto* menu = qobject_cast<QMenu*>(popup))
            ActOnMenu(menu);
        else
            ActOnPopup(popup);
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            ActOnDialog(dialog);
        else
            ActIn(modal);
        return;
    }
    const int roll = FRandom.Below(100);
    if (roll < 6)
        OpenWindow();
    else if (roll < 10)
        CloseWindow();
    else if (roll < 16)
        SwitchWindow();
    else
        ActIn(QApplication::activeWindow() ? QApplication::activeWindow() : &FMain);
}

// Only visible, enabled, non-separator actions are candidates. Esc is pressed when there are none,
// or with 20% chance. Quit is never triggered, so the run cannot end the application this way.
void TMonkey::ActOnMenu(QMenu* menu) {
    QList<QAction*> actions;
    for (QAction* action : menu->actions())
        if (action->isVisible() && action->isEnabled() && !action->isSeparator())
            actions << action;
    if (actions.isEmpty() || FRandom.Chance(0.2)) {
        Log(QStringLiteral("menu %1: Esc").arg(Describe(menu)));
        QTest::keyClick(menu, Qt::Key_Escape);
        return;
    }
    QAction* action = FRandom.Pick(actions);
    if (action == FMain.Actions->Quit) {
        Log(QStringLiteral("menu %1: Quit skipped, Esc").arg(Describe(menu)));
        QTest::keyClick(menu, Qt::Key_Escape);
        return;
    }
    Log(QStringLiteral("menu %1: %2 \"%3\"").arg(Describe(menu), action->objectName(), action->text()));
    // Half the time the action is clicked at the centre of its geometry; otherwise it is made
    // active and Return is pressed.
    if (FRandom.Chance(0.5)) {
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    } else {
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    }
}

void TMonkey::ActOnPopup(QWidget* popup) {
    static const QList<Qt::Key> keys{Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Escape, Qt::Key_PageDown};
    // 30% of the time the hands click somewhere on the popup; otherwise a random navigation key is
    // sent.
    if (FRandom.Chance(0.3)) {
        FHands.Click(popup, [this](const QString& line) { Log(QStringLiteral("popup ") + line); });
        return;
    }
    const Qt::Key key = FRandom.Pick(keys);
    Log(QStringLiteral("popup %1: key %2").arg(Describe(popup)).arg(int(key)));
    QTest::keyClick(popup, key);
}

// One roll decides the action. For an editor, rolls 0–11 save, 12–16 press Esc and the rest act
// inside it. For any other dialog, rolls 0–16 press Esc (17%).
void TMonkey::ActOnDialog(QDialog* dialog) {
    const int roll = FRandom.Below(100);
    if (auto* editor = qobject_cast<TReadEditFm*>(dialog); editor && roll < 12) {
        SaveEditor(editor);
    } else if (roll < 17) {
        Log(QStringLiteral("Esc on dialog ") + Describe(dialog));
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
        ActIn(dialog);
    }
}

// A save the monkey can check: a title no other book has, typed into the editor, then Save or Add.
void TMonkey::SaveEditor(TReadEditFm* editor) {
    // The title combines the step number with a random number below 1000000. For example, step 42
    // with roll 517 ends in "42 ё517", so two saves in one run never share a title.
    const QString title = QStringLiteral("Обезьяна %1 ё%2").arg(FStep).arg(FRandom.Below(1000000));
    // Add is used only when its button is visible and enabled, and then with 30% chance; otherwise
    // Apply is clicked.
    const bool add = editor->AddBtn->isVisible() && editor->AddBtn->isEnabled() && FRandom.Chance(0.3);
    QPushButton* button = add ? editor->AddBtn : editor->ApplyBtn;
    Log(QStringLiteral("save %1 as \"%2\" with %3").arg(Describe(editor), title, button->objectName()));
    // The QPointer becomes null if any of the following events destroys the editor, and every
    // later use checks it first.
    const QPointer<TReadEditFm> alive(editor);
    // Ctrl+A selects the current title, so the typed text replaces it instead of being appended.
    QTest::keyClick(editor->BookEd, Qt::Key_A, Qt::ControlModifier);
    if (alive)
        TypeText(editor->BookEd, title);
    if (!alive || !button->isVisible() || !button->isEnabled()) {
        Log(QStringLiteral("  the editor or its button went away"));
        return;
    }
    // A title that does not read exactly as typed is still submitted, but no expectation is
    // recorded for it.
    if (editor->BookEd->text() != title) {
        Log(QStringLiteral("  the title reads \"%1\": not checked").arg(editor->BookEd->text()));
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    // The counts are taken before the click. Add is judged by the growth of SavedIds, and Apply by
    // the dialog result being Accepted.
    const qsizetype savedBefore = editor->SavedIds().size();
    const qsizetype errorsBefore = FDialogs.Errors().size();
    const TMonkeyLedger::TBeside beside = qobject_cast<TJournalEditFm*>(editor) ? TMonkeyLedger::TBeside::JournalEntry
                                          : qobject_cast<TWLEditFm*>(editor)    ? TMonkeyLedger::TBeside::Plan
                                                                                : TMonkeyLedger::TBeside::Nothing;
    QTest::mouseClick(button, Qt::LeftButton);
    if (!alive)
        return;
    const bool saved = add ? editor->SavedIds().size() > savedBefore : editor->result() == QDialog::Accepted;
    Log(QStringLiteral("  %1").arg(saved ? QStringLiteral("saved") : QStringLiteral("not saved")));
    // A save counts only if no new error message appeared during the click.
    if (saved && FDialogs.Errors().size() == errorsBefore)
        FLedger.ExpectBook(title, beside);
}

void TMonkey::OpenWindow() {
    const TMainFmActions& a = *FMain.Actions;
    const QList<QAction*> actions{a.ShowAuthors,  a.ShowLibrary,   a.ShowWishList,  a.ShowLists,  a.Import,
                                  a.ShowSettings, a.ShowStats,     a.ShowAbout,     a.AddEntry,   a.Export,
                                  a.Print,        a.ToggleFilters, a.ToggleToolbar, a.ToggleMenu, a.Help};
    // With 7% chance the step releases the right button over CloseBtn instead of picking an
    // action.
    if (FRandom.Chance(0.07)) {
        // The hidden way to the SQL console: the right button released over the quit button.
        Log(QStringLiteral("open the SQL console (right release on CloseBtn)"));
        QTest::mouseRelease(FMain.CloseBtn, Qt::RightButton);
        return;
    }
    QAction* action = FRandom.Pick(actions);
    Log(QStringLiteral("action %1%2")
            .arg(action->objectName(), action->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
    // A disabled action is logged but not triggered, so the log records every choice.
    if (action->isEnabled())
        action->trigger();
}

// Keeps visible top-level widgets that are not popups or tooltips. std::sort is not stable, so
// windows with the same class and object name have no fixed order among themselves.
QList<QWidget*> TMonkey::OpenWindows() const {
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip)
            windows << widget;
    // The toolkit keeps its top-level widgets in a hash; a replay needs them in the same order every run.
    std::sort(windows.begin(), windows.end(),
              [](const QWidget* a, const QWidget* b) { return Describe(a) < Describe(b); });
    return windows;
}

void TMonkey::CloseWindow() {
    QList<QWidget*> windows = OpenWindows();
    // The main window is never closed here. The step closes the window or presses Esc on it with
    // equal chance.
    windows.removeAll(&FMain);
    if (windows.isEmpty())
        return;
    QWidget* window = FRandom.Pick(windows);
    if (FRandom.Chance(0.5)) {
        Log(QStringLiteral("close window %1").arg(Describe(window)));
        window->close();
    } else {
        Log(QStringLiteral("Esc on window %1").arg(Describe(window)));
        QTest::keyClick(window, Qt::Key_Escape);
    }
}

void TMonkey::SwitchWindow() {
    const QList<QWidget*> windows = OpenWindows();
    if (windows.isEmpty())
        return;
    QWidget* window = FRandom.Pick(windows);
    Log(QStringLiteral("activate window %1").arg(Describe(window)));
    window->raise();
    QApplication::setActiveWindow(window);
}

// Candidates are the window itself plus its visible, enabled descendants at least 3×3 pixels that
// belong to this window rather than a child window, excluding CloseBtn. If any candidate is
// interactive, 85% of picks come from those.
QWidget* TMonkey::PickWidget(QWidget* window) {
    QList<QWidget*> all{window};
    QList<QWidget*> interactive;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->window() != window || widget->width() < 3 ||
            widget->height() < 3 || widget == FMain.CloseBtn)
            continue;
        all << widget;
        if (Interactive(widget))
            interactive << widget;
    }
    return !interactive.isEmpty() && FRandom.Chance(0.85) ? FRandom.Pick(interactive) : FRandom.Pick(all);
}

void TMonkey::ActIn(QWidget* window) {
    QWidget* widget = PickWidget(window);
    FHands.Act(widget, [this](const QString& line) { Log(line); });
}

// True only for W with exactly the Control modifier, sent to a widget whose window is the main
// window.
bool TMonkey::WouldQuit(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) const {
    return widget->window() == &FMain && key == Qt::Key_W && modifiers == Qt::ControlModifier;
}

// Reacts only to a question whose text contains that phrase and whose answer is that exact text.
// It reads the ROWID of every selected row in the list grid and expects those journal entries to
// be gone.
void TMonkey::OnQuestion(const QString& text, const QString& answer) {
    if (!text.contains(QStringLiteral("из списка прочитанного")) || answer != QStringLiteral("Да"))
        return;
    const int column = FMain.ListQr->FieldIndex(QStringLiteral("ROWID"));
    QList<qint64> ids;
    for (const int row : FMain.ListGd->SelectedRows())
        ids << FMain.ListQr->Value(row, column).toLongLong();
    Log(QStringLiteral("  ledger: expecting %1 journal entries gone").arg(ids.size()));
    FLedger.ExpectJournalGone(ids);
}

// The URL is only logged, so the run never leaves the application.
void TMonkey::OpenUrl(const QUrl& url) {
    Log(QStringLiteral("  url not opened: ") + url.toString());
}
