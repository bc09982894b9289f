#pragma once

#include <QApplication>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <functional>

// Plays the user of a preview window that a command shows modally: once the window of kind TForm is up and has
// read its rows, step acts on it, then Enter on its grid applies it or Escape cancels it. The command repaints
// before the preview comes, so the preview is waited for; owner keeps the wait alive.
namespace PreviewScript {

template <class TForm> void Run(QObject* owner, std::function<void(TForm&)> step, bool apply) {
    auto* wait = new QTimer(owner);
    wait->setInterval(5);
    QObject::connect(wait, &QTimer::timeout, owner, [wait, step, apply] {
        auto* preview = qobject_cast<TForm*>(QApplication::activeModalWidget());
        if (!preview || !preview->ListQr->Active())
            return;
        wait->stop();
        wait->deleteLater();
        step(*preview);
        if (apply)
            QTest::keyClick(preview->ListGd, Qt::Key_Return);
        else
            QTest::keyClick(preview, Qt::Key_Escape);
    });
    wait->start();
}

} // namespace PreviewScript
