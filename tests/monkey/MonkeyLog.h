#pragma once

#include <QFile>
#include <QMutex>
#include <QStringList>

// Every action of a run, one line each, flushed at once so that a crash leaves the log whole; the last lines are
// kept for the report of a failure (the watchdog reads them from its own thread).
class TMonkeyLog {
public:
    explicit TMonkeyLog(const QString& path);

    void Line(qint64 step, const QString& text);
    QStringList Recent() const;

private:
    QFile FFile;
    mutable QMutex FMutex;
    QStringList FRecent;
};
