#pragma once
// Carries discovery events from the kernel's dispatcher thread to a window and waits until the
// window has handled them, as a sent window message would. Closing wakes a waiting sender at
// once, so a window that goes away never leaves the dispatcher stuck, and a closed relay never
// touches its window again. Held by shared_ptr: a kernel callback may still be running on the
// dispatcher thread after the window replaced it.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace tandrel {

class NasEventRelay : public std::enable_shared_from_this<NasEventRelay> {
  public:
    using Handler = std::function<void(const std::u16string& key)>;

    // Made on the UI thread; `handler` runs there, in the event loop of `receiver`.
    static std::shared_ptr<NasEventRelay> Make(QObject* receiver, Handler handler);

    // Any thread: returns once the handler ran, or at once when the relay is or becomes closed.
    void Send(const std::u16string& key);
    // UI thread, before the receiver goes.
    void Close();

  private:
    NasEventRelay(QObject* receiver, Handler handler);

    QObject* receiver_;  // used only while open; Close() comes before it is destroyed
    Handler handler_;
    std::mutex mutex_;
    std::condition_variable handled_;
    std::atomic<bool> closed_{false};
};

}  // namespace tandrel
