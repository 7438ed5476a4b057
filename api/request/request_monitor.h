#pragma once
// Collects a session's posted requests once they are done, reports their outcomes, and tells
// the NAS page when its NAS goes offline and comes back.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "api/request/api_request.h"
#include "api/session/connection_status.h"

namespace tandrel {

class NasSession;
class ConnectionObserver;

class RequestMonitor {
  public:
    static constexpr std::chrono::milliseconds kScanInterval{1000};

    explicit RequestMonitor(NasSession& session);
    ~RequestMonitor();
    RequestMonitor(const RequestMonitor&) = delete;
    RequestMonitor& operator=(const RequestMonitor&) = delete;

    void Start();
    // Refuses further posts and asks the thread to end once every posted request is collected.
    void RequestStop();
    // Waits up to `timeout` for the thread to end; true when it has (and was joined). A UI
    // thread waits in short slices so that it can keep handling messages sent by workers.
    bool WaitStopped(std::chrono::milliseconds timeout);
    // RequestStop, then wait without limit.
    void Stop();

    // Hands the request to a worker thread (a kept idle one, else a new one) and keeps it
    // until it is done. False when the monitor does not take posts (not started, or stopping).
    bool Enqueue(std::unique_ptr<ApiRequest> request);
    size_t pendingCount() const;
    // Ends the exchanges of the posted requests still running (their page is going away).
    void CancelPending();

    // The offline/online notification, after every request.
    void NotifyStatus(ConnectionStatus status);
    bool messagesEnabled() const;
    void DisableMessages();
    void SetObserver(ConnectionObserver* observer);

    // Idle workers kept for the next posted request; more finish once their request is done.
    static constexpr size_t kKeptWorkers = 4;
    // Worker threads alive now (tests).
    size_t workerCount() const;

  private:
    struct PendingJob {
        std::unique_ptr<ApiRequest> request;
        bool released = false;  // its worker is done with it and free for the next request
    };
    struct Worker {
        std::thread thread;
        bool retired = false;  // its loop has ended; the monitor joins it
    };

    void Run();
    void Collect(PendingJob& job);
    void WorkerLoop(Worker& self);
    void JoinRetiredWorkers(std::unique_lock<std::mutex>& lock);
    void EndWorkers(std::unique_lock<std::mutex>& lock);

    NasSession& session_;

    mutable std::mutex listMutex_;
    std::condition_variable wake_;
    std::list<PendingJob> jobs_;
    size_t collecting_ = 0;  // taken out of jobs_, outcome not yet reported
    // A worker per posted request, reused: starting a thread for every poll costs more than
    // the poll of a small list.
    std::list<Worker> workers_;
    std::deque<PendingJob*> queued_;  // handed over, not yet taken by a worker
    size_t idleWorkers_ = 0;          // workers free to take a request, minus queued ones
    bool workersEnd_ = false;
    std::condition_variable workReady_;
    bool acceptPosts_ = false;
    bool stopRequested_ = false;
    bool finished_ = false;
    std::thread thread_;

    mutable std::mutex notifyMutex_;
    bool offlineReported_ = false;
    bool messagesEnabled_ = true;

    std::mutex observerMutex_;
    ConnectionObserver* observer_ = nullptr;
};

}  // namespace tandrel
