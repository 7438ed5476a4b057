/*
 * Send() turns a call from another thread into a queued call on the receiver's thread and blocks
 * on the condition variable until that call has run or Close() has set closed_; both flags change
 * under mutex_.
 */
#include "ui/nas/nas_event_relay.h"

#include <QCoreApplication>
#include <QThread>

namespace tandrel {

std::shared_ptr<NasEventRelay> NasEventRelay::Make(QObject* receiver, Handler handler) {
    return std::shared_ptr<NasEventRelay>(new NasEventRelay(receiver, std::move(handler)));
}

NasEventRelay::NasEventRelay(QObject* receiver, Handler handler)
    : receiver_(receiver), handler_(std::move(handler)) {}

void NasEventRelay::Send(const std::u16string& key) {
    std::unique_lock lock(mutex_);
    if (closed_.load()) return;
    if (QThread::currentThread() == receiver_->thread()) {
        // A queued call would wait here for this very thread; the lock goes first so the handler
        // may call Close().
        lock.unlock();
        handler_(key);
        return;
    }
    // Shared, because after Close() the sender can return while the posted call is still queued.
    auto done = std::make_shared<bool>(false);
    std::shared_ptr<NasEventRelay> self = shared_from_this();
    // Posted while the lock keeps Close() (and so the receiver's end) away.
    QMetaObject::invokeMethod(
        receiver_,
        [self, done, key] {
            if (!self->closed_.load()) self->handler_(key);
            {
                std::lock_guard guard(self->mutex_);
                *done = true;
            }
            self->handled_.notify_all();
        },
        Qt::QueuedConnection);
    handled_.wait(lock, [&] { return *done || closed_.load(); });
}

void NasEventRelay::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_.store(true);
    }
    handled_.notify_all();
}

}  // namespace tandrel
