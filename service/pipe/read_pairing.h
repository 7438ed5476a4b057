#pragma once
// Pairs a client's second connection (the read socket) with its first (the notice socket) by
// the process id both come from, never by the order in which they arrive.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>

namespace tandrel::service {

class ReadPairing {
  public:
    struct Waiter {
        pid_t pid;
        int fd = -1;
    };

    ~ReadPairing();  // closes connections nobody took

    // A client thread announces it waits for a read connection from `pid`.
    std::shared_ptr<Waiter> Expect(pid_t pid);
    // Hands `fd` to the longest-waiting thread of `pid` that has none yet. False when there is
    // none (the caller closes `fd`).
    bool Offer(pid_t pid, int fd);
    // The read connection, or -1 after `timeout` or a cancel. The waiter is withdrawn either way.
    int Take(const std::shared_ptr<Waiter>& waiter, std::chrono::milliseconds timeout);
    // Shutting down: waiting threads return at once and nothing more is paired.
    void CancelAll();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<std::shared_ptr<Waiter>> waiters_;
    bool cancelled_ = false;
};

}  // namespace tandrel::service
