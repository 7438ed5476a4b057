#include "api/request/request_monitor.h"

#include "api/request/dispatcher.h"
#include "api/session/nas_session.h"
#include "api/session/session_hooks.h"

namespace tandrel {

RequestMonitor::RequestMonitor(NasSession& session) : session_(session) {}

RequestMonitor::~RequestMonitor() {
    Stop();
}

void RequestMonitor::Start() {
    std::lock_guard lock(listMutex_);
    if (thread_.joinable() || stopRequested_) return;
    acceptPosts_ = true;
    thread_ = std::thread([this] { Run(); });
}

void RequestMonitor::RequestStop() {
    {
        std::lock_guard lock(listMutex_);
        acceptPosts_ = false;
        stopRequested_ = true;
    }
    wake_.notify_all();
}

bool RequestMonitor::WaitStopped(std::chrono::milliseconds timeout) {
    std::unique_lock lock(listMutex_);
    if (!thread_.joinable()) return true;
    if (!wake_.wait_for(lock, timeout, [this] { return finished_; })) return false;
    std::thread done = std::move(thread_);
    lock.unlock();
    done.join();
    return true;
}

void RequestMonitor::Stop() {
    RequestStop();
    while (!WaitStopped(std::chrono::milliseconds(100))) {
    }
}

bool RequestMonitor::Enqueue(std::unique_ptr<ApiRequest> request) {
    std::lock_guard lock(listMutex_);
    if (!acceptPosts_) return false;
    PendingJob& job = jobs_.emplace_back();
    job.request = std::move(request);
    ApiRequest* raw = job.request.get();
    job.worker = std::thread([this, raw] {
        DispatchRequest(*raw);
        // Take the lock so a monitor about to wait cannot miss this wake.
        { std::lock_guard wakeLock(listMutex_); }
        wake_.notify_all();
    });
    return true;
}

size_t RequestMonitor::pendingCount() const {
    std::lock_guard lock(listMutex_);
    return jobs_.size() + collecting_;
}

void RequestMonitor::CancelPending() {
    std::lock_guard lock(listMutex_);
    for (PendingJob& job : jobs_)
        job.request->cancel->Cancel();
}

void RequestMonitor::Collect(PendingJob& job) {
    job.worker.join();  // the worker is past DispatchRequest; joining frees it before its request
    const ConnectionStatus status = session_.status();
    const int failureMessage = job.request->failureMessage;
    job.request.reset();
    NotifyStatus(status);
    if (messagesEnabled()) session_.ReportOutcome(status, failureMessage);
}

void RequestMonitor::Run() {
    std::unique_lock lock(listMutex_);
    for (;;) {
        std::list<PendingJob> finished;
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            auto next = std::next(it);
            if (it->request->done.load()) finished.splice(finished.end(), jobs_, it);
            it = next;
        }
        // Still pending until reported: a waiter on pendingCount() then sees the outcome.
        collecting_ = finished.size();
        lock.unlock();
        for (PendingJob& job : finished)
            Collect(job);
        finished.clear();
        lock.lock();
        collecting_ = 0;

        auto anyDone = [this] {
            for (const PendingJob& job : jobs_) {
                if (job.request->done.load()) return true;
            }
            return false;
        };
        if (stopRequested_) {
            if (jobs_.empty()) break;
            wake_.wait_for(lock, kScanInterval, anyDone);
        } else {
            // A worker wakes the monitor when it is done: an idle session costs no wake-ups.
            wake_.wait(lock, [&] { return stopRequested_ || anyDone(); });
        }
    }
    finished_ = true;
    lock.unlock();
    wake_.notify_all();
}

void RequestMonitor::NotifyStatus(ConnectionStatus status) {
    bool tellOffline = false;
    bool tellOnline = false;
    {
        std::lock_guard lock(notifyMutex_);
        if (!offlineReported_ && status != ConnectionStatus::Connected) {
            offlineReported_ = true;
            tellOffline = true;
        } else if (offlineReported_ && status == ConnectionStatus::Connected) {
            offlineReported_ = false;
            messagesEnabled_ = true;
            tellOnline = true;
        }
    }
    if (!tellOffline && !tellOnline) return;
    std::lock_guard lock(observerMutex_);
    if (!observer_) return;
    if (tellOffline) observer_->OnNasOffline();
    if (tellOnline) observer_->OnNasOnline();
}

bool RequestMonitor::messagesEnabled() const {
    std::lock_guard lock(notifyMutex_);
    return messagesEnabled_;
}

void RequestMonitor::DisableMessages() {
    std::lock_guard lock(notifyMutex_);
    messagesEnabled_ = false;
}

void RequestMonitor::SetObserver(ConnectionObserver* observer) {
    std::lock_guard lock(observerMutex_);
    observer_ = observer;
}

}  // namespace tandrel
