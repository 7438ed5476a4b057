#pragma once
// The small interfaces through which the request machinery talks to whoever shows things: the
// windowed client implements them by queueing onto its UI thread, the command-line client by
// printing.

#include <cstdint>
#include <string>

#include "api/session/connection_status.h"
#include "api/transport/http_transfer.h"

namespace tandrel {

// One message box worth of outcome: always an error message with the application's caption.
struct OutcomeMessage {
    int textId = 0;
    std::u16string text;
    std::u16string caption;
    ConnectionStatus status = ConnectionStatus::Connected;
    int failureMessage = 0;
    PeerCertificate certificate;  // set for the certificate statuses
};

// Shows outcome messages; may be called from the session's monitor thread.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const OutcomeMessage& message) = 0;
};

// The NAS page told that its NAS went offline or came back; called from whichever thread
// finished the request.
class ConnectionObserver {
  public:
    virtual ~ConnectionObserver() = default;
    virtual void OnNasOffline() = 0;
    virtual void OnNasOnline() = 0;
};

// The window a posted request reports to. Post returns at once; Send returns once the window
// has handled the message (implementations must give up when the window is closing).
class CompletionTarget {
  public:
    virtual ~CompletionTarget() = default;
    virtual bool Exists() const = 0;
    virtual void PostNotification(unsigned message, std::intptr_t wParam, std::intptr_t lParam) = 0;
    virtual void SendNotification(unsigned message, std::intptr_t wParam, std::intptr_t lParam) = 0;
};

// The wait cursor around synchronous requests.
class BusyIndicator {
  public:
    virtual ~BusyIndicator() = default;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
};

}  // namespace tandrel
