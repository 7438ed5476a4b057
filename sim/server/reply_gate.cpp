/*
 * Serving threads wait here on one mutex and condition variable until a deadline passes, a
 * caller's condition clears or the gate opens. SetDelay and Open change the state under the lock
 * and then wake all waiters to look again.
 */
#include "sim/server/reply_gate.h"

#include <algorithm>

namespace tandrel::sim {
namespace {

// Longer than any test waits, short enough that a deadline cannot overflow the clock.
constexpr std::chrono::milliseconds kLongestDelay = std::chrono::hours(24 * 365);

}  // namespace

void ReplyGate::SetDelay(std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(mutex_);
        delay_ = std::clamp(delay, std::chrono::milliseconds(0), kLongestDelay);
    }
    changed_.notify_all();
}

void ReplyGate::Open() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    changed_.notify_all();
}

void ReplyGate::Arm() {
    std::lock_guard lock(mutex_);
    open_ = false;
}

// `holding` runs with the mutex held, so it must not call back into this gate.
void ReplyGate::HoldWhile(const std::function<bool()>& holding) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return open_ || !holding(); });
}

bool ReplyGate::Pause(std::chrono::milliseconds pause) const {
    std::unique_lock lock(mutex_);
    const Clock::time_point due = Clock::now() + std::min(pause, kLongestDelay);
    changed_.wait_until(lock, due, [this] { return open_; });
    return !open_;
}

// Taking the lock first keeps the notify from falling between a waiter's check of `holding` and
// its sleep, where it would be lost.
void ReplyGate::Wake() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

void ReplyGate::Wait(Clock::time_point arrival) const {
    std::unique_lock lock(mutex_);
    // The deadline is worked out anew after each wake-up: a delay cut from 500 to 100 ms ends a
    // wait already 200 ms old.
    while (!open_) {
        const Clock::time_point due = arrival + delay_;
        if (Clock::now() >= due) {
            return;
        }
        changed_.wait_until(lock, due);
    }
}

}  // namespace tandrel::sim
