/*
 * Carries requests to one NAS and keeps the link state they share. The current status decides
 * which kinds may go out; a request that passes is dispatched on the calling thread, through the
 * waiter, or queued on the monitor. After a synchronous run the status is read again, handed to
 * the monitor, and turned into a message if the caller wants one. Flags and status are atomics,
 * while the session id and the refused certificate sit behind a mutex, because requests may finish
 * on other threads.
 */
#include "api/session/nas_session.h"

#include "api/request/api_request.h"
#include "api/request/dispatcher.h"
#include "api/request/reply_check.h"
#include "api/request/request_monitor.h"
#include "core/strings/string_table.h"

namespace tandrel {

NasSession::NasSession(SessionSettings settings)
    : settings_(std::move(settings)),
      readers_(settings_.readers ? settings_.readers : std::make_shared<reply::ReaderPool>()),
      monitor_(std::make_unique<RequestMonitor>(*this)) {}

NasSession::~NasSession() {
    // Runs while every member is still alive, since the monitor and its requests were built with a
    // reference to this session.
    monitor_->Stop();
}

void NasSession::SetConnection(const NasConnection& connection) {
    connection_ = connection;
}

TransferOptions NasSession::MakeTransferOptions() const {
    TransferOptions options;
    options.tls = connection_.tls;
    options.stallSeconds = settings_.stallSeconds;
    // With the defaults (deadline 0, stall 120) this comes to 240 seconds.
    options.deadlineSeconds = settings_.exchangeDeadline();
    options.resolve = settings_.resolve;
    options.systemAuthorities = settings_.systemAuthorities;
    // A bare pointer: the session's share keeps the pool alive, so transfers made from these
    // options must not outlive it.
    options.readers = readers_.get();
    return options;
}

std::u16string NasSession::sessionId() const {
    std::lock_guard lock(stateMutex_);
    return sessionId_;
}

void NasSession::MarkLoggedIn(const std::u16string& sid, bool admin) {
    {
        // The id is stored before loggedIn_ is raised, so a thread that sees the flag does not
        // find the id from before this login.
        std::lock_guard lock(stateMutex_);
        sessionId_ = sid;
    }
    isAdmin_.store(admin);
    loginHeld_.store(true);
    loggedIn_.store(true);
}

// The flags drop before the id is cleared, the reverse of MarkLoggedIn. The status and isAdmin_
// stay as they were.
void NasSession::LogOutLocally() {
    loggedIn_.store(false);
    loginHeld_.store(false);
    std::lock_guard lock(stateMutex_);
    sessionId_.clear();
}

PeerCertificate NasSession::lastRefusedCertificate() const {
    std::lock_guard lock(stateMutex_);
    return refusedCertificate_;
}

void NasSession::RecordRefusedCertificate(const PeerCertificate& certificate) {
    std::lock_guard lock(stateMutex_);
    refusedCertificate_ = certificate;
}

bool NasSession::NeedsLogin() const {
    // Read once, so both comparisons judge the same value even if another thread changes the
    // status.
    const ConnectionStatus s = status();
    return s != ConnectionStatus::Connected && s != ConnectionStatus::AppMissing;
}

void NasSession::SetConnectionObserver(ConnectionObserver* observer) {
    monitor_->SetObserver(observer);
}

bool NasSession::CanIssue(RequestKind kind) const {
    // Connected admits every kind, Login included. AppMissing refuses Login and admits just the
    // re-check; any other status admits Login alone.
    switch (status()) {
        case ConnectionStatus::Connected:
            return true;
        case ConnectionStatus::AppMissing:
            return kind == RequestKind::AppInfoInstalled;
        default:
            return kind == RequestKind::Login;
    }
}

RunResult NasSession::RunRequest(RequestKind kind, const RequestArgs& args, ReplyRecord* output,
                                 bool showMessages) {
    // An empty result: neither succeeded nor cancelled, code 0, and nobody is notified.
    if (!CanIssue(kind) || !ArgsFit(kind, args)) return {};
    auto request = std::make_unique<ApiRequest>(*this, kind, args);
    request->output = output;
    ApiRequest& running = *request;
    if (waiter_) {
        // Both lambdas borrow the request, which is sound because RunWhileWaiting returns only
        // once the work has ended.
        WaitJob job{connection_.host, [&running] { DispatchRequest(running); },
                    [&running] { running.cancel->Cancel(); }};
        if (!waiter_->RunWhileWaiting(job)) return {};
    } else {
        DispatchRequest(running);
    }
    // Tested before success, so a request the user gave up on counts as cancelled even if its
    // reply still came through.
    if (request->cancelled()) {
        monitor_->NotifyStatus(status());
        return {false, true};
    }
    const bool success = request->success;
    // One reading serves both the observer and the message, so they cannot disagree.
    const ConnectionStatus finalStatus = status();
    monitor_->NotifyStatus(finalStatus);
    if (showMessages) ReportOutcome(finalStatus, request->failureMessage);
    return {success, false, success ? 0 : request->failureMessage};
}

bool NasSession::PostRequest(RequestKind kind, const RequestArgs& args,
                             std::shared_ptr<CompletionTarget> notifyWindow) {
    // Judged at the moment of posting; the status may have changed by the time the request runs.
    if (!CanIssue(kind) || !ArgsFit(kind, args)) return false;
    auto request = std::make_unique<ApiRequest>(*this, kind, args);
    request->notifyWindow = std::move(notifyWindow);
    return monitor_->Enqueue(std::move(request));
}

void NasSession::ReportOutcome(ConnectionStatus status, int failureMessage) {
    OutcomeMessage message;
    message.status = status;
    message.failureMessage = failureMessage;
    message.caption = LoadText(text_id::kAppTitle);
    // While connected, the failure code picks the text; otherwise the status does and the code is
    // merely passed along.
    if (status == ConnectionStatus::Connected) {
        message.textId = FailureMessageId(failureMessage);
    } else {
        // Happens before the check for a sink or a text, so it takes effect even when nothing is
        // shown.
        monitor_->DisableMessages();
        message.textId = ConnectionMessageId(status);
        if (status == ConnectionStatus::CertificateUntrusted ||
            status == ConnectionStatus::CertificateChanged) {
            message.certificate = lastRefusedCertificate();
        }
    }
    if (message.textId == 0 || !messageSink_) return;
    message.text = LoadText(message.textId);
    messageSink_->ShowMessage(message);
}

void NasSession::StartMonitor() {
    monitor_->Start();
}

void NasSession::StopMonitor() {
    monitor_->RequestStop();
    WaitJob job{connection_.host, [this] { monitor_->Stop(); },
                [this] { monitor_->CancelPending(); }};
    // Without a waiter, or when it is already busy and did not run the job, the stop is waited for
    // right here, with no way to give up.
    if (waiter_ && waiter_->RunWhileWaiting(job)) return;
    monitor_->Stop();
}

bool NasSession::RunLogin(const std::shared_ptr<TransferCancel>& cancel, bool showMessages) {
    if (!CanIssue(RequestKind::Login)) return false;
    ApiRequest request(*this, RequestKind::Login);
    if (cancel) {
        request.cancel = cancel;
        request.NewTransfer();  // the first transfer was made with the request's own token
    }
    DispatchRequest(request);
    const ConnectionStatus finalStatus = status();
    monitor_->NotifyStatus(finalStatus);
    if (request.cancelled()) return false;
    if (showMessages) ReportOutcome(finalStatus, request.failureMessage);
    return request.success;
}

bool NasSession::RunReconnect(const std::shared_ptr<TransferCancel>& cancel, bool showMessages) {
    // Past this line the status was Connected or AppMissing; Connected returns without sending
    // anything.
    if (NeedsLogin()) return RunLogin(cancel, showMessages);
    if (!IsAppMissing()) return IsConnected();
    ApiRequest request(*this, RequestKind::AppInfoInstalled);
    if (cancel) {
        request.cancel = cancel;
        request.NewTransfer();
    }
    DispatchRequest(request);
    const ConnectionStatus finalStatus = status();
    monitor_->NotifyStatus(finalStatus);
    if (request.cancelled()) return false;
    if (showMessages) ReportOutcome(finalStatus, request.failureMessage);
    // The status decides, not the request's own success: the re-check counts only if it left the
    // link Connected.
    return IsConnected();
}

bool NasSession::TestConnection(const NasConnection& connection, bool showMessages,
                                MessageSink* sink, SessionSettings settings,
                                ConnectionStatus* statusOut, PeerCertificate* certificateOut) {
    NasSession session(std::move(settings));
    session.SetConnection(connection);
    session.SetMessageSink(sink);
    session.RunRequest(RequestKind::Login, {}, nullptr, showMessages);
    if (session.loginHeld()) session.RunRequest(RequestKind::Logout, {}, nullptr, true);
    // Read after the logout, so a logout that changes the status also changes the answer.
    if (statusOut) *statusOut = session.status();
    if (certificateOut) *certificateOut = session.lastRefusedCertificate();
    return session.status() == ConnectionStatus::Connected;
}

}  // namespace tandrel
