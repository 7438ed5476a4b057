/*
 * Runs posted requests on a small pool of worker threads and reports their outcomes from one
 * monitor thread. Enqueue queues a job, WorkerLoop dispatches it and marks it released, and Run
 * takes released jobs out of the list, reports them and joins retired workers. listMutex_ guards
 * the jobs, workers and stop flags, but is not held while a request runs or is reported. On a
 * stop, posts are refused first, then the remaining jobs are collected, and the workers end last.
 */
#include "api/request/request_monitor.h"

#include <system_error>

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
    // A second Start does nothing, and neither does one after RequestStop, since stopRequested_ is
    // never reset.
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
    // Moved out under the lock, so only one caller joins. The join makes sure Run has finished its
    // last notify on wake_ before the monitor can be destroyed.
    std::thread done = std::move(thread_);
    lock.unlock();
    done.join();
    return true;
}

// Does not cancel running requests, so it lasts as long as they do unless CancelPending was
// called.
void RequestMonitor::Stop() {
    RequestStop();
    while (!WaitStopped(std::chrono::milliseconds(100))) {
    }
}

bool RequestMonitor::Enqueue(std::unique_ptr<ApiRequest> request) {
    std::lock_guard lock(listMutex_);
    if (!acceptPosts_) return false;
    // List elements keep their address, even when spliced, so queued_ and the worker threads can
    // hold on to them.
    PendingJob& job = jobs_.emplace_back();
    job.request = std::move(request);
    queued_.push_back(&job);
    // The idle worker is counted off now, not when it wakes: with one idle, two quick posts see 1
    // and then 0, and the second starts a thread.
    if (idleWorkers_ > 0) {
        --idleWorkers_;
        workReady_.notify_one();
        return true;
    }
    Worker& worker = workers_.emplace_back();
    try {
        worker.thread = std::thread([this, &worker] { WorkerLoop(worker); });
    } catch (const std::system_error&) {
        // No thread to be had: the post is refused, as when the monitor does not take posts.
        workers_.pop_back();
        // The lock was held throughout, so the last entries are still the ones added above; the
        // request is destroyed with its job.
        queued_.pop_back();
        jobs_.pop_back();
        return false;
    }
    return true;
}

void RequestMonitor::WorkerLoop(Worker& self) {
    std::unique_lock lock(listMutex_);
    for (;;) {
        workReady_.wait(lock, [this] { return !queued_.empty() || workersEnd_; });
        // An empty queue here means workersEnd_ is set; queued jobs are still taken first.
        if (queued_.empty()) break;
        PendingJob* job = queued_.front();
        queued_.pop_front();
        lock.unlock();
        DispatchRequest(*job->request);
        lock.lock();
        // Collected only now: once nothing is pending, this worker already counts as idle.
        job->released = true;
        // Once the lock is let go, the monitor may free the job, so it must not be used below.
        wake_.notify_all();
        // With six workers finishing and no new posts, the first four stay idle and the other two
        // retire.
        if (idleWorkers_ >= kKeptWorkers) break;
        ++idleWorkers_;
    }
    self.retired = true;
    wake_.notify_all();
}

// Drops the lock while joining, so callers must test shared state again afterwards.
void RequestMonitor::JoinRetiredWorkers(std::unique_lock<std::mutex>& lock) {
    std::list<Worker> retired;
    for (auto it = workers_.begin(); it != workers_.end();) {
        // Fetched before the splice, which moves the element into the other list.
        auto next = std::next(it);
        if (it->retired) retired.splice(retired.end(), workers_, it);
        it = next;
    }
    if (retired.empty()) return;
    lock.unlock();
    for (Worker& worker : retired)
        worker.thread.join();
    lock.lock();
}

void RequestMonitor::EndWorkers(std::unique_lock<std::mutex>& lock) {
    workersEnd_ = true;
    workReady_.notify_all();
    // No worker can be added meanwhile: posts were already refused when the stop was requested.
    wake_.wait(lock, [this] {
        for (const Worker& worker : workers_) {
            if (!worker.retired) return false;
        }
        return true;
    });
    JoinRetiredWorkers(lock);
    idleWorkers_ = 0;
}

size_t RequestMonitor::workerCount() const {
    std::lock_guard lock(listMutex_);
    return workers_.size();
}

size_t RequestMonitor::pendingCount() const {
    std::lock_guard lock(listMutex_);
    return jobs_.size() + collecting_;
}

void RequestMonitor::CancelPending() {
    // Jobs being reported have left jobs_, so each job here still owns its request.
    std::lock_guard lock(listMutex_);
    for (PendingJob& job : jobs_)
        job.request->cancel->Cancel();
}

void RequestMonitor::Collect(PendingJob& job) {
    const ConnectionStatus status = session_.status();
    // Copied out because the request is destroyed before its outcome is reported.
    const int failureMessage = job.request->failureMessage;
    job.request.reset();
    // Comes before the messagesEnabled test: a return online switches messages on again, so this
    // very outcome is already reported.
    NotifyStatus(status);
    if (messagesEnabled()) session_.ReportOutcome(status, failureMessage);
}

void RequestMonitor::Run() {
    std::unique_lock lock(listMutex_);
    for (;;) {
        std::list<PendingJob> finished;
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            auto next = std::next(it);
            if (it->released) finished.splice(finished.end(), jobs_, it);
            it = next;
        }
        // Still pending until reported: a waiter on pendingCount() then sees the outcome.
        collecting_ = finished.size();
        // Reporting without the lock lets posts go on and lets an observer call pendingCount().
        lock.unlock();
        for (PendingJob& job : finished)
            Collect(job);
        finished.clear();
        lock.lock();
        collecting_ = 0;
        JoinRetiredWorkers(lock);

        auto anyDone = [this] {
            for (const PendingJob& job : jobs_) {
                if (job.released) return true;
            }
            return false;
        };
        auto anyRetired = [this] {
            for (const Worker& worker : workers_) {
                if (worker.retired) return true;
            }
            return false;
        };
        if (stopRequested_) {
            if (jobs_.empty()) break;
            wake_.wait_for(lock, kScanInterval, [&] { return anyDone() || anyRetired(); });
        } else {
            // A worker wakes the monitor when it is done: an idle session costs no wake-ups.
            wake_.wait(lock, [&] { return stopRequested_ || anyDone() || anyRetired(); });
        }
    }
    EndWorkers(lock);
    finished_ = true;
    lock.unlock();
    wake_.notify_all();
}

// Reports changes only: Unreachable, SessionLost, Connected gives one offline and one online call.
// The flags are settled before the observer is called, so it may use messagesEnabled() or
// DisableMessages().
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
    // Held during the callback, so once SetObserver returns, the former observer is no longer
    // being called. A callback must not call SetObserver itself, as the mutex is not recursive.
    std::lock_guard lock(observerMutex_);
    if (!observer_) return;
    if (tellOffline) observer_->OnNasOffline();
    if (tellOnline) observer_->OnNasOnline();
}

bool RequestMonitor::messagesEnabled() const {
    std::lock_guard lock(notifyMutex_);
    return messagesEnabled_;
}

// Lasts until a reported offline state ends with Connected.
void RequestMonitor::DisableMessages() {
    std::lock_guard lock(notifyMutex_);
    messagesEnabled_ = false;
}

void RequestMonitor::SetObserver(ConnectionObserver* observer) {
    std::lock_guard lock(observerMutex_);
    observer_ = observer;
}

}  // namespace tandrel
