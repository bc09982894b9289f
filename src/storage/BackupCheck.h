#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

// Finishes backup copies off the interface thread: checking a copy reads every page of it, which nobody should
// wait for before a bulk change. One job at a time. A new job, and the end of this object (the end of the run),
// wait for the running one, so a copy under check is never taken for a leftover and the program never stops
// between a check and the rename or rotation that follow it.
class TBackupCheck : public QObject {
    Q_OBJECT
public:
    explicit TBackupCheck(QObject* parent = nullptr);
    ~TBackupCheck() override;
    TBackupCheck(const TBackupCheck&) = delete;
    TBackupCheck& operator=(const TBackupCheck&) = delete;

    // Runs job on a thread of its own once the running one is done. job returns why the copy at path failed, or
    // nothing; it must touch no connection of the interface thread.
    void Start(const QString& path, std::function<QString()> job);
    // Returns once no job runs.
    void Wait();
    bool Running() const { return FRunning; }

signals:
    // Sent from the job's thread: the copy at path is in place (problem empty) or gone, and why.
    void Finished(const QString& path, const QString& problem);

private:
    std::thread FThread;
    std::atomic<bool> FRunning = false;
};
