/*
 * Brings notices from other threads to the UI thread. Messages and connection notices are queued
 * and the reporting thread goes on; with a sent completion notice the sender blocks until the UI
 * thread has handled it or the target is closed. The closed flag, mutex and condition variable of
 * that wait sit in a shared block that the sender holds too.
 */
#include "ui/session/ui_session_hooks.h"

#include <QApplication>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "ui/app/ornell_app.h"
#include "ui/session/ui_request_waiter.h"

namespace tandrel {
namespace {

bool OnUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

UiSessionHooks::UiSessionHooks(QWidget* owner, QObject* parent) : QObject(parent), owner_(owner) {}

void UiSessionHooks::ShowMessage(const OutcomeMessage& message) {
    if (OnUiThread()) {
        ShowOnUiThread(message);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, message] { ShowOnUiThread(message); }, Qt::QueuedConnection);
}

// Put-off messages enter here again after the wait and are tested anew, so a wait started
// meanwhile puts them off once more.
void UiSessionHooks::ShowOnUiThread(const OutcomeMessage& message) {
    // A message box is a loop of its own that wants input: never inside a wait.
    if (UiRequestWaiter::ForApplication().PutOffWhileWaiting(
            this, [this, message] { ShowOnUiThread(message); }))
        return;
    emit messageShown(message.textId, static_cast<int>(message.status));
    COrnellApp* app = COrnellApp::instance();
    if (!app) return;
    app->ShowMessage(message.textId, QString::fromStdU16String(message.text),
                     AppMessage::Icon::kError, QString::fromStdU16String(message.caption),
                     owner_.data());
}

// Queued even on the UI thread, so a slot does not run inside the call that reports the change.
void UiConnectionObserver::OnNasOffline() {
    QMetaObject::invokeMethod(this, &UiConnectionObserver::nasOffline, Qt::QueuedConnection);
}

void UiConnectionObserver::OnNasOnline() {
    QMetaObject::invokeMethod(this, &UiConnectionObserver::nasOnline, Qt::QueuedConnection);
}

// Outlives the target for senders that are still waiting when it goes.
struct UiCompletionTarget::Shared {
    std::atomic<bool> closed{false};
    std::mutex mutex;
    std::condition_variable wake;
};

UiCompletionTarget::UiCompletionTarget(QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()) {}

UiCompletionTarget::~UiCompletionTarget() {
    Close();
}

void UiCompletionTarget::Close() {
    {
        // Without the lock, the flag could be set between a sender's test and its sleep, and the
        // wake would be lost.
        std::lock_guard lock(shared_->mutex);
        shared_->closed.store(true);
    }
    shared_->wake.notify_all();
}

bool UiCompletionTarget::Exists() const {
    return !shared_->closed.load();
}

void UiCompletionTarget::PostNotification(unsigned message, std::intptr_t wParam,
                                          std::intptr_t lParam) {
    if (!Exists()) return;
    QMetaObject::invokeMethod(
        this,
        [this, message, wParam, lParam] {
            // The target may have been closed between posting and delivery.
            if (Exists()) emit notified(message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

void UiCompletionTarget::SendNotification(unsigned message, std::intptr_t wParam,
                                          std::intptr_t lParam) {
    if (!Exists()) return;
    // Waiting here for a call queued to this same thread would not end.
    if (OnUiThread()) {
        emit notified(message, wParam, lParam);
        return;
    }
    // `this` is used only while the target is open: it closes before it is destroyed, and the
    // waiting below ends as soon as it is closed.
    std::shared_ptr<Shared> shared = shared_;
    // On the heap, because the sender can return on Close() while the queued call still holds it.
    auto handled = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        this,
        [this, shared, handled, message, wParam, lParam] {
            if (!shared->closed.load()) emit notified(message, wParam, lParam);
            {
                std::lock_guard lock(shared->mutex);
                *handled = true;
            }
            shared->wake.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared->mutex);
    // A queued call is dropped when the target is destroyed and then leaves handled false, so
    // closed has to end the wait by itself.
    shared->wake.wait(lock, [&] { return *handled || shared->closed.load(); });
}

}  // namespace tandrel
