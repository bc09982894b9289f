/*
 * Runs a watcher thread that wakes every 200 ms and measures the time since the last Beat against
 * the limit. Past the limit it prints the seed, the step and the log's recent lines to stderr,
 * then aborts. Beat writes only atomics, so the stepping thread never takes the mutex. The
 * destructor sets the stop flag under the mutex, wakes the watcher and joins it.
 */
#include "MonkeyWatchdog.h"

#include "MonkeyLog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
qint64 NowMs() {
    // The steady clock is used because changes to the wall clock cannot move it.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// FThread is declared last in the class, so the seed, the last beat, the mutex and the stop flag
// all exist before Watch starts reading them.
TMonkeyWatchdog::TMonkeyWatchdog(quint64 seed, int limitSeconds, const TMonkeyLog& log)
    : FSeed(seed), FLimitSeconds(limitSeconds), FLog(log), FLastBeatMs(NowMs()), FThread([this] { Watch(); }) {}

TMonkeyWatchdog::~TMonkeyWatchdog() {
    {
        const std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TMonkeyWatchdog::Beat(qint64 step) {
    FStep = step;
    FLastBeatMs = NowMs();
}

void TMonkeyWatchdog::Watch() {
    std::unique_lock lock(FMutex);
    // With the predicate, wait_for returns true only once FStopping is set; a plain timeout
    // returns false and runs one check.
    while (!FWake.wait_for(lock, std::chrono::milliseconds(200), [this] { return FStopping; })) {
        const qint64 silentMs = NowMs() - FLastBeatMs;
        // For example, with a limit of 5 the run aborts only after more than 5000 ms without a
        // beat.
        if (silentMs <= qint64(FLimitSeconds) * 1000)
            continue;
        std::fprintf(stderr, "MONKEY HANG: seed %llu step %lld: the event loop did not turn for %lld ms\n", FSeed,
                     FStep.load(), silentMs);
        for (const QString& line : FLog.Recent())
            std::fprintf(stderr, "  %s\n", qPrintable(line));
        std::fflush(stderr);
        // Abort ends the process at once, without waiting for the handler that stopped beating.
        std::abort();
    }
}
