#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types text key by key as a user does; QTest::keyClicks accepts only ASCII.
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
