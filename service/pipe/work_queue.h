#pragma once
// Client requests carried out one at a time, in arrival order, on a thread of their own.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "discovery/pipe/pipe_messages.h"

namespace tandrel::service {

class WorkQueue {
  public:
    using Handler = std::function<void(const ClientMessage&)>;

    // At most `limit` messages wait; more are dropped.
    explicit WorkQueue(Handler handler, size_t limit = 256);
    ~WorkQueue();  // Stop
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void Start();
    // The message being carried out finishes; the rest are dropped.
    void Stop();
    bool Push(const ClientMessage& message);

  private:
    void Loop();

    Handler handler_;
    const size_t limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<ClientMessage> queue_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace tandrel::service
