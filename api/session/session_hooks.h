#pragma once
// The small interfaces through which the request machinery talks to whoever shows things: the
// windowed client implements them by queueing onto its UI thread, the command-line client by
// printing.

#include <cstdint>
#include <functional>
#include <string>

#include "api/families/notifications.h"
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
// has handled the notice (implementations must give up when the window is closing). Requests
// hold it shared, so it outlives every request that may still tell it something.
class CompletionTarget {
  public:
    virtual ~CompletionTarget() = default;
    virtual bool Exists() const = 0;
    virtual void Post(const ReplyNotice& notice) = 0;
    virtual void Send(const ReplyNotice& notice) = 0;
};

// One synchronous wait: what runs, what it waits for, and how the user gives up on it.
struct WaitJob {
    std::u16string host;           // the NAS the work talks to, for the waiting window
    std::function<void()> work;    // the exchange; may run on another thread
    std::function<void()> cancel;  // ends `work` soon; called at most once, on the waiting side
};

// Where a synchronous request runs while its caller waits. The windowed client runs the work on
// a worker thread and keeps its window alive (painting, notices, timers) with a Cancel offer; a
// session without a waiter runs the work on the calling thread.
class RequestWaiter {
  public:
    virtual ~RequestWaiter() = default;
    // Returns once `work` has ended. False when it did not run at all because another wait is
    // in progress on this thread (waits never nest).
    virtual bool RunWhileWaiting(const WaitJob& job) = 0;
};

}  // namespace tandrel
