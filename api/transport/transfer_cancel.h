#pragma once
// Lets one thread end the exchange another thread is running: the user gave up waiting. The
// running transfer is woken at once, not at its next progress tick, and no retry follows.

#include <atomic>
#include <mutex>

namespace tandrel {

class TransferCancel {
  public:
    // Ends the running exchange and every later one that uses this token. Any thread.
    void Cancel();
    bool cancelled() const { return cancelled_.load(); }

    // For the transfer: the wake-up of the exchange now running (a libcurl multi handle).
    // Attach returns false when the token was cancelled already.
    bool Attach(void* multiHandle);
    void Detach();

  private:
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    void* multi_ = nullptr;
};

}  // namespace tandrel
