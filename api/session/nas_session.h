#pragma once
// One NAS as the client sees it: where it is, who logs in, the state of the link, and the runners
// that carry requests out. Each request brings its own arguments.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/families/reply_reader_pool.h"
#include "api/families/session_records.h"
#include "api/request/request_args.h"
#include "api/request/request_kind.h"
#include "api/session/connection_status.h"
#include "api/session/session_hooks.h"
#include "api/transport/http_transfer.h"
#include "core/text/text_codec.h"

namespace tandrel {

class RequestMonitor;
struct ReplyRecord;

// Where a NAS is and how to log in (the connection part of a saved NAS entry).
struct NasConnection {
    std::u16string host;
    std::u16string account;
    std::u16string password;
    std::u16string port;
    bool https = false;
    TlsTrust tls;
};

// Settings of the machine rather than of one NAS.
struct SessionSettings {
    std::string ansiCodePage{kDefaultAnsiCodePage};
    long stallSeconds = 120;
    // The longest one exchange with the NAS may take, however its bytes trickle in; 0: twice
    // the stall time (exchangeDeadline()).
    long deadlineSeconds = 0;
    long exchangeDeadline() const {
        return deadlineSeconds > 0 ? deadlineSeconds : 2 * stallSeconds;
    }
    // Fixed addresses for host names, "host:port:address" (TransferOptions::resolve).
    std::vector<std::string> resolve;
    // Where the system's authorities are; empty: libcurl's defaults
    // (TransferOptions::systemAuthorities).
    AuthorityStore systemAuthorities;
    // The waits of a page that tries its lost NAS again by itself; empty: 5 s, 15 s, 30 s, then
    // every 60 s (ReconnectSchedule).
    std::vector<std::chrono::milliseconds> reconnectWaits;
    // The reply readers kept between requests. Sessions that poll at their own moments can share
    // one pool, so one large reader and buffer serve several NAS units instead of one set each
    // (about 10 MB at 10,000 tasks); none: the session keeps a pool of its own.
    std::shared_ptr<reply::ReaderPool> readers;
};

// What a synchronous request came to. It reads as its success, as callers test it; a request the
// user gave up on is no success and must show nothing (the act may still have reached the NAS).
struct RunResult {
    bool succeeded = false;
    bool cancelled = false;
    // Why the act failed while the NAS was connected: its failure code (failure::, in
    // api/request/reply_check.h); 0 for none or when the request never ran.
    int failureMessage = 0;
    operator bool() const { return succeeded; }  // NOLINT(google-explicit-constructor)
};

class NasSession {
  public:
    explicit NasSession(SessionSettings settings = {});
    ~NasSession();
    NasSession(const NasSession&) = delete;
    NasSession& operator=(const NasSession&) = delete;

    // Connection. Set before the first request; not changed while requests run.
    void SetConnection(const NasConnection& connection);
    const NasConnection& connection() const { return connection_; }
    const SessionSettings& settings() const { return settings_; }
    TransferOptions MakeTransferOptions() const;

    // Link state, written by whichever thread runs a request.
    ConnectionStatus status() const { return status_.load(); }
    void SetStatus(ConnectionStatus status) { status_.store(status); }
    bool loggedIn() const { return loggedIn_.load(); }
    bool loginHeld() const { return loginHeld_.load(); }
    bool isAdmin() const { return isAdmin_.load(); }
    bool closing() const { return closing_.load(); }
    void SetClosing(bool closing) { closing_.store(closing); }
    std::u16string sessionId() const;

    void MarkLoggedIn(const std::u16string& sid, bool admin);
    void ClearLoginHeld() { loginHeld_.store(false); }
    // Forgets the login without telling the NAS.
    void LogOutLocally();

    // The certificate of the last transfer refused for its certificate.
    PeerCertificate lastRefusedCertificate() const;
    void RecordRefusedCertificate(const PeerCertificate& certificate);

    // Status queries for windows.
    bool IsConnected() const { return status() == ConnectionStatus::Connected; }
    bool NeedsLogin() const;
    bool IsAppMissing() const { return status() == ConnectionStatus::AppMissing; }

    // Who is told about outcomes. Set before requests run.
    void SetMessageSink(MessageSink* sink) { messageSink_ = sink; }
    void SetRequestWaiter(RequestWaiter* waiter) { waiter_ = waiter; }
    void SetConnectionObserver(ConnectionObserver* observer);

    // Runners. Both refuse, sending nothing, a kind the link does not admit or arguments that do
    // not fit the kind (ArgsFit). RunRequest is no success, marked cancelled, and shows nothing,
    // when the user gave up waiting.
    bool CanIssue(RequestKind kind) const;
    RunResult RunRequest(RequestKind kind, const RequestArgs& args, ReplyRecord* output,
                         bool showMessages);
    bool PostRequest(RequestKind kind, const RequestArgs& args,
                     std::shared_ptr<CompletionTarget> notifyWindow);
    void ReportOutcome(ConnectionStatus status, int failureMessage);

    // The monitor of posted requests: started when the NAS page opens.
    void StartMonitor();
    // Refuses further posts and waits until every posted request has been collected; through the
    // waiter, where giving up ends the posted requests still running.
    void StopMonitor();
    RequestMonitor& monitor() { return *monitor_; }

    // The login for a caller that shows a waiting window of its own and runs this on a thread of
    // its own: the waiter is left out. `cancel` (any thread, even before the call) ends it the
    // way Cancel in the waiter does: false, nothing shown, the status as it was.
    bool RunLogin(const std::shared_ptr<TransferCancel>& cancel, bool showMessages);
    // A page's own try to get its NAS back, on a thread of its own like RunLogin: the login when
    // one is needed, else the re-check of Haulbay. True once connected.
    bool RunReconnect(const std::shared_ptr<TransferCancel>& cancel, bool showMessages);

    // The records list replies fill; see SessionRecords for how readers stay consistent.
    SessionRecords& records() { return records_; }
    const SessionRecords& records() const { return records_; }

    // Logs in with a temporary session, logs out again, and tells whether the NAS is usable.
    static bool TestConnection(const NasConnection& connection, bool showMessages,
                               MessageSink* sink, SessionSettings settings = {},
                               ConnectionStatus* statusOut = nullptr,
                               PeerCertificate* certificateOut = nullptr);

  private:
    SessionSettings settings_;
    NasConnection connection_;

    std::atomic<ConnectionStatus> status_{ConnectionStatus::Connecting};
    std::atomic<bool> loggedIn_{false};
    std::atomic<bool> loginHeld_{false};
    std::atomic<bool> isAdmin_{false};
    std::atomic<bool> closing_{false};

    mutable std::mutex stateMutex_;  // sessionId_, refusedCertificate_
    std::u16string sessionId_;
    PeerCertificate refusedCertificate_;

    SessionRecords records_;
    // Before the monitor: the requests it frees give their readers back here. Shared by the
    // process's sessions and synchronised by itself.
    std::shared_ptr<reply::ReaderPool> readers_;

    MessageSink* messageSink_ = nullptr;
    RequestWaiter* waiter_ = nullptr;
    std::unique_ptr<RequestMonitor> monitor_;
};

}  // namespace tandrel
