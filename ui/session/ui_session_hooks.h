#pragma once
// The request machinery's hooks for the windowed client: outcome messages and connection notices
// are carried to the UI thread, and posted requests report to a window through a queued signal.
// Synchronous requests wait through UiRequestWaiter.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>

#include "api/session/session_hooks.h"

namespace tandrel {

// Outcome messages of a session's requests. Messages from a worker or the monitor thread are
// queued to the UI thread (they never block the thread that reports them); on the UI thread they
// are shown at once, as a synchronous request expects, unless a synchronous request is waiting:
// then they come after it.
class UiSessionHooks : public QObject, public MessageSink {
    Q_OBJECT

  public:
    // `owner`: the window the message boxes belong to (may be null).
    explicit UiSessionHooks(QWidget* owner = nullptr, QObject* parent = nullptr);

    void ShowMessage(const OutcomeMessage& message) override;

  signals:
    // Every outcome message, on the UI thread, before it is shown.
    void messageShown(int textId, int status);

  private:
    void ShowOnUiThread(const OutcomeMessage& message);

    QPointer<QWidget> owner_;
};

// A NAS page's notices that its NAS went offline or came back, as queued signals.
class UiConnectionObserver : public QObject, public ConnectionObserver {
    Q_OBJECT

  public:
    explicit UiConnectionObserver(QObject* parent = nullptr) : QObject(parent) {}

    void OnNasOffline() override;
    void OnNasOnline() override;

  signals:
    void nasOffline();
    void nasOnline();
};

// The window a posted request reports to. Posted notices arrive as the queued signal
// `notified`; a sent notice waits until the UI thread has handled it, or gives up once Close()
// was called, so a UI thread that waits for the request (closing a page) never deadlocks.
class UiCompletionTarget : public QObject, public CompletionTarget {
    Q_OBJECT

  public:
    explicit UiCompletionTarget(QObject* parent = nullptr);
    ~UiCompletionTarget() override;

    // No more notices: Exists() turns false and waiting senders return. Call before waiting for
    // the requests that report here.
    void Close();

    bool Exists() const override;
    void PostNotification(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override;
    void SendNotification(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override;

  signals:
    void notified(unsigned message, qintptr wParam, qintptr lParam);

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace tandrel
