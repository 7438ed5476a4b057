/*
 * Runs a thread that polls the hooks and posts a request when an item waits and the window can
 * take it. Each pass of Run ends in one of two sleeps: a timed one while there is work, or an
 * open-ended one when the buffer is empty or the watcher is paused. The other methods only set
 * flags under mutex_ and wake it.
 */
#include "core/handoff/handoff_watcher.h"

namespace tandrel {

HandOffWatcher::HandOffWatcher(Hooks hooks, std::chrono::milliseconds interval)
    : hooks_(std::move(hooks)), interval_(interval) {}

HandOffWatcher::~HandOffWatcher() {
    Stop();
}

void HandOffWatcher::Start() {
    std::lock_guard lock(mutex_);
    // stop_ is never reset, so a stopped watcher cannot be started again.
    if (thread_.joinable() || stop_) return;
    thread_ = std::thread(&HandOffWatcher::Run, this);
}

void HandOffWatcher::Resume() {
    {
        std::lock_guard lock(mutex_);
        resumed_ = true;
        paused_ = false;
    }
    wake_.notify_all();
}

void HandOffWatcher::Pause() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void HandOffWatcher::Stop() {
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Taking the thread out under the lock lets only one caller join it. The join happens
        // unlocked, since Run needs the mutex to finish; calling Stop from a hook would make the
        // thread join itself.
        thread = std::move(thread_);
    }
    wake_.notify_all();
    if (thread.joinable()) thread.join();
}

bool HandOffWatcher::IsWaiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

unsigned long HandOffWatcher::rounds() const {
    std::lock_guard lock(mutex_);
    return rounds_;
}

bool HandOffWatcher::WaitForRound(const std::function<bool()>& condition,
                                  std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return round_.wait_for(lock, limit, [&] {
        // Unlocked so that the condition may call IsWaiting() or rounds(), which take the same
        // mutex.
        lock.unlock();
        bool met = condition();
        lock.lock();
        return met;
    });
}

void HandOffWatcher::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        // The hooks read the registry and the window's state: never under our own lock.
        lock.unlock();
        bool empty = hooks_.isEmpty();
        bool post = !empty && !hooks_.busy() && hooks_.canReceive();
        if (post) hooks_.post();
        lock.lock();
        ++rounds_;
        // A resume that arrived while the hooks ran forces the timed sleep instead, so another
        // round looks at the buffer again.
        if ((empty || paused_) && !resumed_) {
            waiting_ = true;
            round_.notify_all();
            wake_.wait(lock, [this] { return stop_ || resumed_; });
            waiting_ = false;
        } else {
            round_.notify_all();
            wake_.wait_for(lock, interval_, [this] { return stop_; });
        }
        resumed_ = false;
    }
    round_.notify_all();
}

}  // namespace tandrel
