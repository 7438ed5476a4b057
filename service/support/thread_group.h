#pragma once
// Threads that come and go (one per probe, one per client): each is joined, either when a later
// start finds it finished or at JoinAll, so none outlives what it uses.

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace tandrel::service {

class ThreadGroup {
  public:
    ThreadGroup() = default;
    ~ThreadGroup();  // JoinAll
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;

    // Runs `body` on a new thread. False (body not run) when `limit` threads are running or no
    // thread could be made.
    bool Start(std::function<void()> body, size_t limit = static_cast<size_t>(-1));
    size_t running() const;
    // Waits for every thread; new starts are possible again afterwards.
    void JoinAll();

  private:
    struct Entry {
        std::thread thread;
        bool done = false;
    };
    void ReapFinishedLocked(std::list<Entry>* finished);

    mutable std::mutex mutex_;
    std::list<Entry> entries_;
};

}  // namespace tandrel::service
