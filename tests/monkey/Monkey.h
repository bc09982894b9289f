#pragma once

#include "MonkeyHands.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QDialog;
class QMenu;
class TMainFm;
class TMonkeyDialogs;
class TMonkeyLedger;
class TMonkeyLog;
class TMonkeyRandom;
class TMonkeyWatchdog;
class TReadEditFm;

// Drives the program's windows one random step at a time from timer ticks, so it keeps going inside every modal
// editor, menu and preview the steps open. Stops after the given steps or seconds by closing what is open.
class TMonkey : public QObject {
    Q_OBJECT
public:
    struct Limits {
        qint64 Steps = 0;   // 0: no limit
        qint64 Seconds = 0; // 0: no limit
    };

    TMonkey(TMainFm& main, TMonkeyRandom& random, TMonkeyDialogs& dialogs, TMonkeyLedger& ledger, TMonkeyLog& log,
            TMonkeyWatchdog& watchdog, Limits limits);

    // Runs the event loop until the run ends; the failures it met, empty when none.
    QStringList Run();
    qint64 Steps() const { return FStep; }

    // Links and help pages are logged instead of starting a browser.
    Q_INVOKABLE void OpenUrl(const QUrl& url);

private:
    void Tick();
    void Step();
    void Unwind();
    bool Ended() const;
    void CheckLedger();

    void ActOnMenu(QMenu* menu);
    void ActOnPopup(QWidget* popup);
    void ActOnDialog(QDialog* dialog);
    void SaveEditor(TReadEditFm* editor);
    void OpenWindow();
    void CloseWindow();
    void SwitchWindow();
    void ActIn(QWidget* window);
    QWidget* PickWidget(QWidget* window);
    QList<QWidget*> OpenWindows() const;
    bool WouldQuit(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) const;
    void OnQuestion(const QString& text, const QString& answer);
    void Log(const QString& text);

    TMainFm& FMain;
    TMonkeyRandom& FRandom;
    TMonkeyDialogs& FDialogs;
    TMonkeyLedger& FLedger;
    TMonkeyLog& FLog;
    TMonkeyWatchdog& FWatchdog;
    TMonkeyHands FHands;
    const Limits FLimits;
    QElapsedTimer FClock;
    qint64 FStep = 0;
    qsizetype FErrorsSeen = 0;
    bool FUnwinding = false;
    int FUnwindTicks = 0;
    std::function<void()> FQuit;
    int FDepth = 0;
    QStringList FFailures;
};
