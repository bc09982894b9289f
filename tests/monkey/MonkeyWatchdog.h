#pragma once

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class TMonkeyLog;

// Aborts the run, naming the seed and the step, when the event loop stops turning for longer than the limit: the
// monkey beats on every step it is given, and a handler that never returns stops the beats.
class TMonkeyWatchdog {
public:
    TMonkeyWatchdog(quint64 seed, int limitSeconds, const TMonkeyLog& log);
    ~TMonkeyWatchdog();

    void Beat(qint64 step);

private:
    void Watch();

    const quint64 FSeed;
    const int FLimitSeconds;
    const TMonkeyLog& FLog;
    std::atomic<qint64> FStep{0};
    std::atomic<qint64> FLastBeatMs;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStopping = false;
    std::thread FThread;
};
