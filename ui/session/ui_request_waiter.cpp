/*
 * Turns a blocking job into a wait during which the UI thread still handles events.
 * RunWhileWaiting() starts a worker thread, runs a local event loop until the worker posts its
 * end, then joins it and undoes the setup. Meanwhile the filter on the application drops user
 * input outside the wait window and puts off closes of other windows. While waiting_ is set,
 * further work is queued, and RunIdleWork() takes it up afterwards. waiting_ and the queues have
 * no lock, so they belong to the UI thread.
 */
#include "ui/session/ui_request_waiter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <memory>
#include <thread>

#include "ui/session/request_wait_window.h"

namespace tandrel {
namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
            return true;
        default:
            return false;
    }
}

// Shared with the worker: the loop to end is only touched on the UI thread, and is gone once
// the wait has returned.
struct WaitEnd {
    QEventLoop* loop = nullptr;
    std::atomic<bool> finished{false};
};

}  // namespace

UiRequestWaiter::UiRequestWaiter(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("requestWaiter"));
}

// The lookup relies on the object name set in the constructor. An application object must exist
// before the first call.
UiRequestWaiter& UiRequestWaiter::ForApplication() {
    QCoreApplication* app = QCoreApplication::instance();
    auto* waiter = app->findChild<UiRequestWaiter*>(QStringLiteral("requestWaiter"),
                                                    Qt::FindDirectChildrenOnly);
    if (!waiter) waiter = new UiRequestWaiter(app);
    return *waiter;
}

bool UiRequestWaiter::RunWhileWaiting(const WaitJob& job) {
    if (QThread::currentThread() != thread()) {
        job.work();
        return true;
    }
    if (waiting_) return false;
    waiting_ = true;
    emit waitStarted();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);

    QEventLoop loop;
    auto end = std::make_shared<WaitEnd>();
    end->loop = &loop;
    // finished is stored before the quit is posted, so a loop ended by this call finds it true and
    // no cancel follows. The posted call owns a share of WaitEnd because it may be delivered after
    // this function has returned.
    std::thread worker([this, end, work = job.work] {
        work();
        end->finished.store(true);
        QMetaObject::invokeMethod(
            this,
            [end] {
                if (end->loop) end->loop->quit();
            },
            Qt::QueuedConnection);
    });

    bool cancelled = false;
    // Refers to locals of this call, so the window that holds a copy is hidden before the call
    // returns. The flag keeps job.cancel to one call when the user cancels and the application
    // then quits.
    auto cancel = [&cancelled, &job] {
        if (cancelled) return;
        cancelled = true;
        if (job.cancel) job.cancel();
    };
    QTimer windowTimer;
    windowTimer.setSingleShot(true);
    connect(&windowTimer, &QTimer::timeout, this,
            [&] { ShowWindow(QString::fromStdU16String(job.host), cancel); });
    // With the default delay of 1000 ms, a job that takes 300 ms ends without a window.
    windowTimer.start(windowDelay_);

    // If the worker finishes between this test and exec(), its queued quit still ends the loop.
    if (!end->finished.load()) loop.exec();
    // The loop was ended from outside (the application quits): the wait is not worth its NAS.
    if (!end->finished.load()) cancel();
    // Needed when exec() was skipped: the worker's quit may still be queued and would reach a
    // destroyed loop.
    end->loop = nullptr;
    windowTimer.stop();
    // Blocks until the job has returned, also after a cancel; a std::thread destroyed while
    // joinable would end the program.
    worker.join();

    if (CRequestWaitWindow* window = window_.data()) {
        window_ = nullptr;
        window->hide();
        window->deleteLater();
    }
    qApp->removeEventFilter(this);
    // One restore is enough, as ShowWindow() changes the override cursor rather than pushing
    // another.
    QApplication::restoreOverrideCursor();
    // Cleared before waitEnded, so a slot may start the next wait or have WhenIdle() run its work
    // directly.
    waiting_ = false;
    emit waitEnded();
    if (!idleWork_.empty() || !deferredCloses_.empty()) {
        QMetaObject::invokeMethod(this, &UiRequestWaiter::RunIdleWork, Qt::QueuedConnection);
    }
    return true;
}

void UiRequestWaiter::ShowWindow(const QString& host, const std::function<void()>& cancel) {
    if (window_) return;
    QWidget* owner = QApplication::activeWindow();
    auto* window = new CRequestWaitWindow(host, cancel, owner);
    window_ = window;
    // The window says what is going on; the cursor over it must let the user reach Cancel.
    QApplication::changeOverrideCursor(Qt::ArrowCursor);
    window->show();
    window->raise();
    window->activateWindow();
    emit waitWindowShown();
}

void UiRequestWaiter::WhenIdle(QObject* context, std::function<void()> work) {
    if (!waiting_) {
        work();
        return;
    }
    idleWork_.push_back({context, std::move(work)});
}

bool UiRequestWaiter::PutOffWhileWaiting(QObject* context, std::function<void()> again) {
    if (!waiting_) return false;
    idleWork_.push_back({context, std::move(again)});
    return true;
}

// Closes come before work, so work whose context is destroyed by a close is dropped. An entry
// leaves its queue before it runs, since running it may start a wait in which more entries are
// added.
void UiRequestWaiter::RunIdleWork() {
    // Each piece may start a wait of its own; what it defers again comes back here after it.
    while (!waiting_ && (!idleWork_.empty() || !deferredCloses_.empty())) {
        if (!deferredCloses_.empty()) {
            QWidget* widget = deferredCloses_.front().data();
            deferredCloses_.erase(deferredCloses_.begin());
            if (widget != nullptr && widget->isVisible()) widget->close();
            continue;
        }
        IdleWork next = std::move(idleWork_.front());
        idleWork_.erase(idleWork_.begin());
        if (next.context) next.work();
    }
}

// Native input passes through a QWindow before it reaches a widget, so the filter sees both, and
// both must be let through for Cancel to work.
bool UiRequestWaiter::InWaitWindow(QObject* object) const {
    CRequestWaitWindow* window = window_.data();
    if (!window) return false;
    if (auto* widget = qobject_cast<QWidget*>(object)) return widget->window() == window;
    if (auto* handle = qobject_cast<QWindow*>(object)) return handle == window->windowHandle();
    return false;
}

bool UiRequestWaiter::eventFilter(QObject* watched, QEvent* event) {
    if (!waiting_) return false;
    if (IsUserInput(event->type())) {
        if (InWaitWindow(watched)) return false;
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::Close) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow() || InWaitWindow(widget)) return false;
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip) return false;
        // Whoever asked for the close (the desktop, most likely) gets it after the wait; the
        // caller of the request must not see its window go away under it.
        bool known = false;
        // Three clicks on the same close button leave one entry, hence one close after the wait.
        for (const QPointer<QWidget>& deferred : deferredCloses_)
            known |= deferred == widget;
        if (!known) deferredCloses_.push_back(widget);
        event->ignore();
        return true;
    }
    return false;
}

}  // namespace tandrel
