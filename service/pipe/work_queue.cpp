/*
 * Hands messages from the pushing threads to one worker thread through a bounded queue. Push
 * refuses when the queue is full or stopped, and Loop takes the oldest message. The stop flag is
 * never cleared, so a stopped queue cannot be started again.
 */
#include "service/pipe/work_queue.h"

namespace tandrel::service {

WorkQueue::WorkQueue(Handler handler, size_t limit) : handler_(std::move(handler)), limit_(limit) {}

WorkQueue::~WorkQueue() {
    Stop();
}

void WorkQueue::Start() {
    if (!thread_.joinable()) thread_ = std::thread(&WorkQueue::Loop, this);
}

void WorkQueue::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool WorkQueue::Push(const ClientMessage& message) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_ || queue_.size() >= limit_) return false;
        queue_.push_back(message);
    }
    changed_.notify_one();
    return true;
}

void WorkQueue::Loop() {
    for (;;) {
        ClientMessage message;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            message = queue_.front();
            queue_.pop_front();
        }
        // Called without the lock, so Push stays possible while a message is handled, even from
        // the handler.
        handler_(message);
    }
}

}  // namespace tandrel::service
