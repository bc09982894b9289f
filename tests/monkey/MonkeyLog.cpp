/*
 * Appends step-numbered lines to an optional file and to a ring of the last 25, both under one
 * mutex so the watchdog thread can read Recent meanwhile.
 */
#include "MonkeyLog.h"

namespace {
constexpr int RecentLines = 25;
}

TMonkeyLog::TMonkeyLog(const QString& path) : FFile(path) {
    if (!path.isEmpty() && !FFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        qWarning("Cannot write the monkey log %s", qPrintable(path));
}

void TMonkeyLog::Line(qint64 step, const QString& text) {
    // The step is right-aligned in seven places: step 42 gives "     42 text".
    const QString line = QStringLiteral("%1 %2").arg(step, 7).arg(text);
    const QMutexLocker lock(&FMutex);
    if (FFile.isOpen()) {
        FFile.write(line.toUtf8() + '\n');
        FFile.flush();
    }
    FRecent << line;
    if (FRecent.size() > RecentLines)
        FRecent.removeFirst();
}

QStringList TMonkeyLog::Recent() const {
    const QMutexLocker lock(&FMutex);
    return FRecent;
}
