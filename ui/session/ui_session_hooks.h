#pragma once
// The request machinery's hooks for the windowed client: outcome messages and connection notices
// are carried to the UI thread. Posted requests report to their window's RequestScope;
// synchronous requests wait through UiRequestWaiter.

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

    // Connection messages (a status other than Connected: the NAS lost, a login refused) are
    // the owner's to show, as the NAS page does on its offline pane: they come as
    // connectionMessage() and open no box. Other messages stay boxes.
    void SetConnectionMessagesToOwner(bool toOwner) { connectionToOwner_ = toOwner; }

  signals:
    // Every outcome message shown as a box, on the UI thread, before it is shown.
    void messageShown(int textId, int status);
    // A connection message the owner shows itself (SetConnectionMessagesToOwner), on the UI
    // thread.
    void connectionMessage(int textId, int status);

  private:
    void ShowOnUiThread(const OutcomeMessage& message);

    QPointer<QWidget> owner_;
    bool connectionToOwner_ = false;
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

}  // namespace tandrel
