#pragma once
// The thread that notices hand-off items: while items wait and the receiving window is free it
// asks the window (every `interval`) to take one; while the buffer is empty it waits until it is
// resumed. A resume is a flag and a notification, so one that comes early is not lost.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tandrel {

class HandOffWatcher {
  public:
    struct Hooks {
        std::function<bool()> isEmpty;     // the buffer's IsEmpty
        std::function<bool()> busy;        // the receiving window is handling an item
        std::function<bool()> canReceive;  // the receiving window exists
        std::function<void()> post;        // posts "take one item" to the window's thread
    };

    explicit HandOffWatcher(Hooks hooks,
                            std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    ~HandOffWatcher();  // stops and joins
    HandOffWatcher(const HandOffWatcher&) = delete;
    HandOffWatcher& operator=(const HandOffWatcher&) = delete;

    void Start();
    // New items were pushed, or the window can take items again: wakes the thread if it waits.
    void Resume();
    // The window cannot take the waiting items for now: no more rounds until a resume, so
    // nothing is read while nothing can be done.
    void Pause();
    // Sets the stop flag, wakes the thread and joins it. Safe to call twice.
    void Stop();

    // For tests: the thread waits for a resume now; how many rounds it has made.
    bool IsWaiting() const;
    unsigned long rounds() const;
    // Blocks until `condition` holds on the watcher's state after some round.
    bool WaitForRound(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

  private:
    void Run();

    Hooks hooks_;
    std::chrono::milliseconds interval_;
    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;   // stop and resume
    mutable std::condition_variable round_;  // a round ended (tests)
    bool stop_ = false;
    bool resumed_ = false;
    bool paused_ = false;
    bool waiting_ = false;
    unsigned long rounds_ = 0;
    std::thread thread_;
};

}  // namespace tandrel
