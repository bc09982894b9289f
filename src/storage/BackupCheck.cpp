/*
 * Runs one backup-finishing job at a time on a std::thread. Any exception from the job becomes the
 * problem text, and path and problem are reported through Finished from that thread.
 */
#include "storage/BackupCheck.h"

#include "storage/TomeError.h"

TBackupCheck::TBackupCheck(QObject* parent) : QObject(parent) {}

TBackupCheck::~TBackupCheck() {
    Wait();
}

void TBackupCheck::Wait() {
    if (FThread.joinable())
        FThread.join();
}

void TBackupCheck::Start(const QString& path, std::function<QString()> job) {
    Wait();
    FRunning = true;
    FThread = std::thread([this, path, work = std::move(job)] {
        QString problem;
        // Nothing may leave a thread by an exception: it would end the program.
        try {
            problem = work();
        } catch (const ETomeError& e) {
            problem = e.message();
        } catch (const std::exception& e) {
            problem = QString::fromLocal8Bit(e.what());
        }
        // Cleared before the signal is sent, so a slot that checks Running sees the job as done.
        FRunning = false;
        emit Finished(path, problem);
    });
}
