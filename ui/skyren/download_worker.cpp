/*
 * Runs a job on its own thread between two pauses and queues percentages and the end to the thread
 * this object lives in. Stop() merely asks: it wakes a pause and cancels the transfer, while
 * Wait() joins. Start() does nothing until an earlier run has been joined, even if done() was
 * already emitted.
 */
#include "ui/skyren/download_worker.h"

#include <QMetaObject>
#include <QPointer>

#include "api/transport/transfer_cancel.h"

namespace tandrel::skyren {

// 50 of 200 gives 25, 250 of 200 gives 100, and an expected length of 0 gives -1, which the worker
// does not report.
int ProgressPercent(long long received, long long expected) {
    if (expected <= 0) return -1;
    if (received >= expected) return 100;
    return static_cast<int>(received * 100 / expected);
}

DownloadWorker::DownloadWorker(QObject* parent) : QObject(parent) {}

DownloadWorker::~DownloadWorker() {
    Stop();
    Wait();
}

void DownloadWorker::Start(Job job, std::chrono::milliseconds pause) {
    if (thread_.joinable()) return;
    cancel_ = std::make_shared<TransferCancel>();
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    thread_ = std::thread([this, job = std::move(job), pause, cancel = cancel_] {
        // A stop during the first pause skips the job, but done() is still queued.
        if (Pause(pause)) {
            Report(0);
            job(cancel, [this](long long received, long long expected) {
                const int percent = ProgressPercent(received, expected);
                if (percent >= 0) Report(percent);
            });
            Pause(pause);
        }
        // Queued: the window takes "done" from its own event loop, then joins.
        QMetaObject::invokeMethod(
            this, [this] { emit done(); }, Qt::QueuedConnection);
    });
}

void DownloadWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (cancel_) cancel_->Cancel();
}

void DownloadWorker::Wait() {
    if (thread_.joinable()) thread_.join();
}

bool DownloadWorker::Pause(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    // Returns at once if the stop came before the pause, since the predicate is tested first.
    wake_.wait_for(lock, pause, [this] { return stopping_; });
    return !stopping_;
}

void DownloadWorker::Report(int percent) {
    QMetaObject::invokeMethod(
        this, [this, percent] { emit progress(percent); }, Qt::QueuedConnection);
}

}  // namespace tandrel::skyren
