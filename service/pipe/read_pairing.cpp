/*
 * Passes a descriptor from one thread to another that waits for it. Expect queues a waiter, Offer
 * fills it and wakes the sleepers, and Take withdraws it, with one mutex over the list and the
 * flag. Expect must come before the matching Offer, since an unmatched descriptor is refused, not
 * kept.
 */
#include "service/pipe/read_pairing.h"

#include <unistd.h>

namespace tandrel::service {

ReadPairing::~ReadPairing() {
    for (const auto& w : waiters_) {
        if (w->fd >= 0) close(w->fd);
    }
}

std::shared_ptr<ReadPairing::Waiter> ReadPairing::Expect(pid_t pid) {
    auto waiter = std::make_shared<Waiter>(Waiter{pid});
    std::lock_guard<std::mutex> lock(mutex_);
    waiters_.push_back(waiter);
    return waiter;
}

bool ReadPairing::Offer(pid_t pid, int fd) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cancelled_) return false;
        auto it = waiters_.begin();
        while (it != waiters_.end() && ((*it)->pid != pid || (*it)->fd >= 0))
            ++it;
        if (it == waiters_.end()) return false;
        (*it)->fd = fd;
    }
    changed_.notify_all();
    return true;
}

int ReadPairing::Take(const std::shared_ptr<Waiter>& waiter, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return waiter->fd >= 0 || cancelled_; });
    // Done under the same lock as the wait, so no later Offer can fill a waiter that nobody reads.
    waiters_.remove(waiter);
    int fd = waiter->fd;
    waiter->fd = -1;
    if (cancelled_ && fd >= 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

void ReadPairing::CancelAll() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
    }
    changed_.notify_all();
}

}  // namespace tandrel::service
