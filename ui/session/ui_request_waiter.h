#pragma once
// How the windowed client waits for a synchronous request: the exchange runs on a worker thread
// while the UI thread stays in a local event loop. Windows keep painting, posted notices and
// timers keep running (other NAS pages go on updating), but no window takes mouse or keyboard
// input. After a moment a small window names the NAS and offers Cancel. Closing a window while
// the wait runs is taken once it has ended. One wait at a time: work that would start another
// synchronous request waits for the end of this one (WhenIdle).

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <vector>

#include "api/session/session_hooks.h"
#include "ui/session/request_wait_window.h"

class QWidget;

namespace tandrel {

class UiRequestWaiter : public QObject, public RequestWaiter {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kWindowDelay{1000};

    // The application's one waiter (a child of the application object).
    static UiRequestWaiter& ForApplication();

    // Off the UI thread the work runs on the calling thread.
    bool RunWhileWaiting(const WaitJob& job) override;

    bool waiting() const { return waiting_; }
    // Runs `work` now, or once the wait in progress has ended (dropped when `context` is gone).
    void WhenIdle(QObject* context, std::function<void()> work);
    // While a wait runs, keeps `again` for its end and returns true: the caller returns and is
    // called again then. False (nothing kept) when no wait runs.
    bool PutOffWhileWaiting(QObject* context, std::function<void()> again);
    // The waiting window of the wait in progress, once it shows; null otherwise.
    CRequestWaitWindow* waitWindow() const { return window_.data(); }

    // How long a wait goes on before the waiting window appears.
    void SetWindowDelay(std::chrono::milliseconds delay) { windowDelay_ = delay; }

  signals:
    void waitStarted();
    void waitWindowShown();
    void waitEnded();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit UiRequestWaiter(QObject* parent);
    bool InWaitWindow(QObject* object) const;
    void ShowWindow(const QString& host, const std::function<void()>& cancel);
    void RunIdleWork();

    struct IdleWork {
        QPointer<QObject> context;
        std::function<void()> work;
    };

    bool waiting_ = false;
    std::chrono::milliseconds windowDelay_ = kWindowDelay;
    QPointer<CRequestWaitWindow> window_;
    std::vector<IdleWork> idleWork_;
    std::vector<QPointer<QWidget>> deferredCloses_;
};

}  // namespace tandrel
