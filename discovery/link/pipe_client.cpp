/*
 * Links a client to the discovery service with two threads. Connect starts both: the link thread
 * starts the service, connects both sockets and then stays on as the reader, while the dispatcher
 * takes queued notices and calls the events. Requests leave on the thread that calls Send. mutex_
 * guards state, stop flag and descriptors, sendMutex_ the request socket in use, queueMutex_ the
 * queue. Where sendMutex_ and mutex_ are both held, sendMutex_ is taken first; keep that order to
 * avoid a deadlock.
 */
#include "discovery/link/pipe_client.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "discovery/pipe/local_socket.h"
#include "discovery/pipe/pipe_names.h"
#include "platform/process/detached_start.h"
#include "platform/process/program_location.h"
#include "platform/runtime/runtime_dir.h"

namespace tandrel {
namespace {

// Splits milliseconds into the two timeval fields: 1500 ms gives tv_sec 1 and tv_usec 500000. Zero
// means no time-out, which Establish sets once the handshake is over.
void SetReceiveTimeout(int fd, std::chrono::milliseconds timeout) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// Only a service of this user is spoken to.
bool PeerIsOurs(int fd) {
    PeerIdentity peer;
    return PeerOf(fd, &peer) && peer.uid == geteuid();
}

}  // namespace

std::string DefaultServicePath() {
    const char* configured = std::getenv("VELMORA_HARBORLINK");
    // Only an absolute path is accepted; an unset, empty or relative value falls through to the
    // sibling program.
    if (configured != nullptr && configured[0] == '/') return configured;
    return platform::FindSiblingProgram("harborlink");
}

PipeClient::PipeClient(LinkEvents& events, LinkSettings settings)
    : events_(events), settings_(std::move(settings)) {}

PipeClient::~PipeClient() {
    Disconnect();
}

bool PipeClient::Connect() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != LinkState::kIdle) return false;
    state_ = LinkState::kConnecting;
    // Both threads are created under mutex_, so a concurrent Disconnect that sees kConnecting also
    // finds both thread members set and can join them.
    dispatcherThread_ = std::thread(&PipeClient::DispatcherLoop, this);
    linkThread_ = std::thread(&PipeClient::LinkThread, this);
    return true;
}

bool PipeClient::WaitUntilRunning(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // kIdle counts as unsettled, so a call made before Connect waits as well.
    changed_.wait_for(lock, timeout, [&] {
        return state_ != LinkState::kIdle && state_ != LinkState::kConnecting;
    });
    return state_ == LinkState::kRunning;
}

LinkState PipeClient::state() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

void PipeClient::SetState(LinkState state) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ && state != LinkState::kStopped) return;
    state_ = state;
    changed_.notify_all();
}

void PipeClient::Trace(const char* text) const {
    if (settings_.trace) settings_.trace(text);
}

// True when the whole pause passed without a stop. A zero pause is just a check of stop_.
bool PipeClient::PauseUnlessStopped(std::chrono::milliseconds pause) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !changed_.wait_for(lock, pause, [&] { return stop_; });
}

// Testing stop_ and storing the descriptor under one lock leaves no gap: either Disconnect finds
// it in the slot and can shut it down, or it is closed here. After false the caller must not touch
// fd.
bool PipeClient::Adopt(int* slot, int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) {
        close(fd);
        return false;
    }
    *slot = fd;
    return true;
}

void PipeClient::LinkThread() {
    if (!Establish()) {
        // Closed at once, so a service that got half a connection sees it go.
        std::lock_guard<std::mutex> sendLock(sendMutex_);
        // With sendMutex_ held too, no Send can be writing to requestFd_ while it is closed.
        std::lock_guard<std::mutex> lock(mutex_);
        if (noticeFd_ >= 0) close(noticeFd_);
        if (requestFd_ >= 0) close(requestFd_);
        noticeFd_ = requestFd_ = -1;
        if (!stop_) state_ = LinkState::kFailed;
        // Set although no reader ran, because Disconnect waits for it and would otherwise sit out
        // the whole unregisterGrace.
        readerEnded_ = true;
        changed_.notify_all();
        return;
    }
    bool searchAsked = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stop_) state_ = LinkState::kRunning;
        // The flag is taken under the same lock as the state change: a Search before it leaves the
        // flag for this thread, one after it sees kRunning and sends for itself.
        searchAsked = std::exchange(searchPending_, false);
        changed_.notify_all();
    }
    // A search asked while the link was connecting goes out now, before any notice is read.
    if (searchAsked) Send(REQ_SEARCH, nullptr, {});
    ReaderLoop();
}

// Skips messages of any size but kNoticeSize and reads on. False when the peer closed, the read
// failed or timed out, or decoding failed. noticeFd_ is read without mutex_ because only the link
// thread changes it until Disconnect has joined that thread.
bool PipeClient::ReadNotice(Notice* notice) {
    uint8_t buf[kNoticeSize + 1];
    for (;;) {
        const ssize_t n = ReceiveOne(noticeFd_, buf, sizeof buf);
        if (n <= 0) return false;
        if (static_cast<size_t>(n) == kNoticeSize) return DecodeNotice(buf, kNoticeSize, notice);
    }
}

// kRetry stands for conditions that may pass, such as no listener yet; kGiveUp for a stop or an
// unexpected first notice. After that notice noticeFd_ stays open, and LinkThread closes it.
PipeClient::Attempt PipeClient::TryWriteSocket() {
    const int fd = ConnectLocal(socketDir_ + "/" + kServiceWriteSocket, settings_.sendTimeout);
    if (fd < 0) return Attempt::kRetry;
    if (!PeerIsOurs(fd)) {
        close(fd);
        return Attempt::kRetry;
    }
    if (!Adopt(&noticeFd_, fd)) return Attempt::kGiveUp;
    // Keeps a service that accepts but stays silent from blocking the link thread for good.
    SetReceiveTimeout(fd, settings_.handshakeTimeout);
    Notice notice{};
    if (!ReadNotice(&notice)) {
        // A service that is just ending closes on us: try again like any failed attempt.
        std::lock_guard<std::mutex> lock(mutex_);
        // Closed and reset under mutex_, so Disconnect cannot shut down a number that is no longer
        // ours.
        close(noticeFd_);
        noticeFd_ = -1;
        return Attempt::kRetry;
    }
    if (notice.kind != NOTICE_LINK || notice.code != LINK_WRITE_READY) return Attempt::kGiveUp;
    return Attempt::kConnected;
}

bool PipeClient::Establish() {
    std::string error;
    socketDir_ = settings_.runtimeDir.empty() ? platform::RuntimeDir(&error) : settings_.runtimeDir;
    if (socketDir_.empty()) {
        Trace(("[PipeClient] " + error).c_str());
        return false;
    }
    auto launch = [&] {
        // A second service started while one runs ends by itself.
        if (!settings_.servicePath.empty()) platform::StartDetached(settings_.servicePath, {});
    };
    launch();
    bool connected = false;
    std::chrono::milliseconds pause{0};
    for (int series = 0; series < settings_.series && !connected; ++series) {
        for (int attempt = 0; attempt < settings_.attemptsPerSeries; ++attempt) {
            if (!PauseUnlessStopped(pause)) return false;
            // Short at first, so a service just started is linked once it listens.
            pause = std::min(pause.count() == 0 ? settings_.firstRetryPause : 2 * pause,
                             settings_.attemptPause);
            Trace("[PipeClient] Try to connect to server.");
            const Attempt result = TryWriteSocket();
            if (result == Attempt::kGiveUp) return false;
            if (result == Attempt::kConnected) {
                connected = true;
                break;
            }
        }
        if (!connected) launch();
    }
    if (!connected) {
        Trace("[PipeClient] Can not connect to server.");
        return false;
    }

    int requestFd = -1;
    for (int attempt = 0; attempt < settings_.readSocketAttempts && requestFd < 0; ++attempt) {
        // Returning here leaks nothing: the loop only comes round again while requestFd is
        // negative.
        if (attempt > 0 && !PauseUnlessStopped(settings_.readSocketPause)) return false;
        requestFd = ConnectLocal(socketDir_ + "/" + kServiceReadSocket, settings_.sendTimeout);
        if (requestFd >= 0 && !PeerIsOurs(requestFd)) {
            close(requestFd);
            requestFd = -1;
        }
    }
    if (requestFd < 0) return false;
    {
        // Send reads requestFd_ under sendMutex_ alone, so the slot must be filled under it. The
        // block ends before the Send below, which locks the same non-recursive mutex.
        std::lock_guard<std::mutex> sendLock(sendMutex_);
        if (!Adopt(&requestFd_, requestFd)) return false;
    }
    Notice notice{};
    if (!ReadNotice(&notice)) return false;
    if (notice.kind == NOTICE_LINK && notice.code == LINK_READ_READY) {
        Send(REQ_REGISTER, nullptr, {});
    }
    SetReceiveTimeout(noticeFd_, std::chrono::milliseconds(0));  // notices may be far apart
    return true;
}

void PipeClient::ReaderLoop() {
    uint8_t buf[kNoticeSize + 1];
    for (;;) {
        const ssize_t n = ReceiveOne(noticeFd_, buf, sizeof buf);
        if (n <= 0) break;
        if (static_cast<size_t>(n) != kNoticeSize) continue;  // not a notice: dropped
        // A run of refused notices gives one trace line: the first refusal sets dropping_, the
        // next accepted notice clears it.
        if (QueueNotice(buf)) {
            dropping_ = false;
            queueChanged_.notify_one();
        } else if (!dropping_) {
            dropping_ = true;
            Trace("[PipeClient] Notice queue full: notices dropped.");
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Ends the grace wait in Disconnect early. After a stop the state is left alone, since
    // Disconnect sets kStopped itself.
    readerEnded_ = true;
    if (!stop_) state_ = LinkState::kEnded;
    changed_.notify_all();
}

bool PipeClient::QueueNotice(const uint8_t* bytes) {
    Notice notice{};
    if (!DecodeNotice(bytes, kNoticeSize, &notice)) return false;
    if (notice.kind == NOTICE_LINK) return true;  // pings need nothing
    // A slow window must not let any host on the LAN fill this process's memory.
    const size_t limit =
        notice.kind == NOTICE_NAS ? settings_.maxQueuedNotices : 2 * settings_.maxQueuedNotices;
    std::lock_guard<std::mutex> lock(queueMutex_);
    // With maxQueuedNotices 100, NAS notices are refused once 100 entries wait, while results,
    // progress and search-done notices still fit up to 200. A flood of NAS notices thus leaves
    // room for answers.
    if (queue_.size() >= limit) return false;
    queue_.emplace_back(bytes, bytes + kNoticeSize);
    return true;
}

void PipeClient::DispatcherLoop() {
    for (;;) {
        std::vector<uint8_t> bytes;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            queueChanged_.wait(lock, [&] { return dispatcherStop_ || !queue_.empty(); });
            // A stop wins over waiting notices: what is still queued is not delivered.
            if (dispatcherStop_) return;
            // Moved out under the lock but dispatched after its release, so the reader can go on
            // queueing during a slow event, and an event may itself call Send or Search.
            bytes = std::move(queue_.front());
            queue_.pop_front();
        }
        Notice notice{};
        if (DecodeNotice(bytes.data(), bytes.size(), &notice)) Dispatch(notice);
    }
}

void PipeClient::Dispatch(const Notice& notice) {
    // Handled before the record is converted, as this notice needs none.
    if (notice.kind == NOTICE_SEARCH_DONE) {
        events_.OnSearchDone();
        return;
    }
    if (notice.kind != NOTICE_RESULT && notice.kind != NOTICE_NAS &&
        notice.kind != NOTICE_PROGRESS) {
        return;  // link notices and pings need nothing
    }
    ClientNasRecord record;
    // A record that cannot be converted raises no event, not even for a result.
    if (!ClientRecordFromNotice(notice.record, &record)) return;
    if (notice.kind == NOTICE_RESULT) {
        events_.OnRequestResult(notice.code, record);
    } else if (notice.kind == NOTICE_PROGRESS) {
        events_.OnProgress(notice.code, record);
    } else {
        switch (notice.code) {
            case NAS_CHANGED:
                events_.OnNasChanged(record);
                break;
            case NAS_ADDED:
                events_.OnNasAdded(record);
                break;
            case NAS_REMOVED:
                events_.OnNasRemoved(record);
                break;
            case NAS_REACH:
                events_.OnNasReach(record);
                break;
            case NAS_REQUEST_FAILED:
                events_.OnRequestFailed(record);
                break;
            default:
                break;
        }
    }
}

bool PipeClient::Send(int32_t type, const DiscoveredNas* nas, std::string_view key) {
    // Zeroed first, so fields that a request does not use go out as zeros.
    ClientMessage message{};
    message.type = type;
    message.clientId = static_cast<int32_t>(getpid());
    if (type == REQ_REGISTER) SetDisplayName(&message, settings_.displayName);
    if (nas != nullptr) {
        uint8_t* packet = nullptr;
        const int total = disc_pkt_encode(&packet, 512, nas);
        // The bound keeps the copy inside message.packet; for other sizes the field stays zero.
        if (total > 0 && total <= kDiscMaxPacket) {
            std::memcpy(message.packet, packet, static_cast<size_t>(total));
        }
        disc_pkt_free(&packet);
        // strnlen stops at kNasKeySize, so a key that fills its field without a NUL is not read
        // past its end.
        SetKeyText(message.nasKey,
                   std::string_view(nas->nasKey, strnlen(nas->nasKey, kNasKeySize)));
    } else if (!key.empty()) {
        // Cut here because SetKeyText leaves the field empty for longer text: of a 25-character
        // key the first 20 go out.
        SetKeyText(message.nasKey, key.substr(0, kNasKeySize));
    }
    uint8_t bytes[kClientMessageSize];
    EncodeClientMessage(message, bytes);
    // Held over both the check and the write, so messages go out one at a time and the descriptor
    // cannot be closed in between.
    std::lock_guard<std::mutex> sendLock(sendMutex_);
    return requestFd_ >= 0 && SendWhole(requestFd_, bytes, sizeof bytes);
}

bool PipeClient::Search() {
    // Runs on the caller's thread with no lock held, and before the request goes out, so the
    // events hear of the start before results of this search can arrive.
    events_.OnSearchStarting();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ == LinkState::kIdle || state_ == LinkState::kConnecting) {
            // The first search of a window opened at start: kept until the link runs.
            searchPending_ = true;
            return true;
        }
    }
    return Send(REQ_SEARCH, nullptr, {});
}

void PipeClient::Disconnect() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Makes a repeated call harmless, such as the destructor's after an explicit Disconnect.
        if (stop_) return;
        // No thread or socket exists yet, so there is nothing to wait for.
        if (state_ == LinkState::kIdle) {
            stop_ = true;
            state_ = LinkState::kStopped;
            return;
        }
    }
    Send(REQ_UNREGISTER, nullptr, {});
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // From here pauses end early and Adopt refuses new descriptors.
        stop_ = true;
        changed_.notify_all();
        // The service closes the notice socket when it sees the unregistration.
        changed_.wait_for(lock, settings_.unregisterGrace, [&] { return readerEnded_; });
        // shutdown wakes a link thread blocked in a read, yet keeps the descriptor number
        // reserved. Closing before the join could let the number be reused while that thread still
        // reads from it.
        if (noticeFd_ >= 0) shutdown(noticeFd_, SHUT_RDWR);
        if (requestFd_ >= 0) shutdown(requestFd_, SHUT_RDWR);
    }
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Set under queueMutex_ so the dispatcher cannot miss the wake-up between testing its
        // condition and going to sleep.
        dispatcherStop_ = true;
    }
    queueChanged_.notify_all();
    // Joined without any lock held, because the link thread takes mutex_ on its way out.
    if (linkThread_.joinable()) linkThread_.join();
    if (dispatcherThread_.joinable()) {
        if (dispatcherThread_.get_id() == std::this_thread::get_id()) {
            dispatcherThread_.detach();  // called from an event: the loop ends on its own
        } else {
            dispatcherThread_.join();
        }
    }
    std::lock_guard<std::mutex> sendLock(sendMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    if (noticeFd_ >= 0) close(noticeFd_);
    if (requestFd_ >= 0) close(requestFd_);
    noticeFd_ = requestFd_ = -1;
    state_ = LinkState::kStopped;
    changed_.notify_all();
}

}  // namespace tandrel
