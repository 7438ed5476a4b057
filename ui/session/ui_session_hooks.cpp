/*
 * Carries a session's messages and its NAS's offline and online notices to the UI thread. A
 * message from another thread is queued and ends up in the same routine that a call on the UI
 * thread enters directly. That routine takes one of three ways: a signal to the owner, a
 * postponement until the wait in progress has ended, or a message box.
 */
#include "ui/session/ui_session_hooks.h"

#include <QApplication>
#include <QThread>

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

void UiSessionHooks::ShowOnUiThread(const OutcomeMessage& message) {
    // Tested before the check for a wait: a signal opens no box, so it can go out even while a
    // synchronous request is waiting.
    if (connectionToOwner_ && message.status != ConnectionStatus::Connected) {
        emit connectionMessage(message.textId, static_cast<int>(message.status));
        return;
    }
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

void UiConnectionObserver::OnNasOffline() {
    QMetaObject::invokeMethod(this, &UiConnectionObserver::nasOffline, Qt::QueuedConnection);
}

void UiConnectionObserver::OnNasOnline() {
    QMetaObject::invokeMethod(this, &UiConnectionObserver::nasOnline, Qt::QueuedConnection);
}

}  // namespace tandrel
