#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

// The progress panel of an import: the bar and the status line, shown while it runs in place of the button that
// started it. The import runs on the user-interface thread, so every step and every pulse repaints the window
// (user input waits), and the program never looks frozen.
class TImportProgress : public QObject {
    Q_OBJECT
public:
    TImportProgress(QProgressBar* bar, QLabel* status, QWidget* button);

    void Show(int steps);
    // The button comes back; the status line stays only when it tells how the import ended.
    void Hide(bool keepStatus);
    // The bar one step on, with the status of the step now running.
    void Step(const QString& status);
    void SetStatus(const QString& status);
    // Repaints during a long step; cheap enough to call every few thousand rows.
    void Pulse();

private:
    QProgressBar* FBar;
    QLabel* FStatus;
    QWidget* FButton;
    QElapsedTimer FSincePulse;
};
