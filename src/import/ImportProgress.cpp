/*
 * Drives the bar and status line that replace the start button during an import. Step and
 * SetStatus change the text and force a pulse. Pulse repaints at most once per 40 ms.
 */
#include "import/ImportProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

TImportProgress::TImportProgress(QProgressBar* bar, QLabel* status, QWidget* button)
    : QObject(bar), FBar(bar), FStatus(status), FButton(button) {}

void TImportProgress::Show(int steps) {
    FButton->hide();
    FBar->setRange(0, steps);
    FBar->setValue(1);
    FBar->show();
    FStatus->show();
    Pulse();
}

void TImportProgress::Hide(bool keepStatus) {
    FBar->hide();
    FStatus->setVisible(keepStatus);
    FButton->show();
}

void TImportProgress::Step(const QString& status) {
    FStatus->setText(status);
    FBar->setValue(FBar->value() + 1);
    // Invalidating the timer makes the next Pulse repaint at once, so the new status shows without
    // waiting.
    FSincePulse.invalidate();
    Pulse();
}

void TImportProgress::SetStatus(const QString& status) {
    FStatus->setText(status);
    FSincePulse.invalidate();
    Pulse();
}

void TImportProgress::Pulse() {
    // Often enough to look alive, seldom enough to cost nothing.
    if (FSincePulse.isValid() && FSincePulse.elapsed() < 40)
        return;
    FSincePulse.start();
    // User input events are excluded, so clicks made during the import are not processed here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
