/*
 * Accepts client connections and runs one session thread for each. The loop thread hands a notice
 * connection to a new session and a read connection to the pairing, where the session of the same
 * process picks it up. The session then reads messages: registration changes the client map
 * directly, other requests go to the work queue. Stopping first ends the loop, then wakes sessions
 * wherever they wait, and joins them last.
 */
#include "service/pipe/pipe_listener.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "discovery/pipe/local_socket.h"
#include "discovery/pipe/pipe_names.h"

namespace tandrel::service {
namespace {

// A peer is served only when it runs as this user.
bool AcceptablePeer(int fd, PeerIdentity* peer) {
    // The pid serves as pairing key and client id, so it must be positive; id 0 would mean every
    // client to ClientMap::Notify.
    return PeerOf(fd, peer) && peer->uid == geteuid() && peer->pid > 0;
}

}  // namespace

PipeListener::PipeListener(ListenerSettings settings, ClientMap& map, WorkQueue& queue)
    : settings_(std::move(settings)), map_(map), queue_(queue) {}

PipeListener::~PipeListener() {
    Stop();
}

void PipeListener::Trace(const std::string& text) const {
    if (settings_.trace) settings_.trace("[pipe] " + text);
}

bool PipeListener::Start(std::string* error) {
    const int backlog = static_cast<int>(settings_.maxClients);
    writeListen_ = ListenLocal(settings_.runtimeDir + "/" + kServiceWriteSocket, backlog, error);
    if (writeListen_ < 0) return false;
    readListen_ = ListenLocal(settings_.runtimeDir + "/" + kServiceReadSocket, backlog, error);
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (readListen_ < 0 || wakeFd_ < 0) {
        if (error && wakeFd_ < 0) *error = "eventfd failed";
        // Closes and unlinks whichever of the sockets was made.
        Stop();
        return false;
    }
    thread_ = std::thread(&PipeListener::Loop, this);
    return true;
}

void PipeListener::StopAccepting() {
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        // Makes wakeFd_ readable, which ends the endless poll in Loop.
        ssize_t ignored = write(wakeFd_, &one, sizeof one);
        (void)ignored;
    }
    // The loop must be gone before its descriptors are closed, or it could poll or accept on a
    // reused number.
    if (thread_.joinable()) thread_.join();
    const std::pair<int*, const char*> sockets[] = {{&writeListen_, kServiceWriteSocket},
                                                    {&readListen_, kServiceReadSocket}};
    for (const auto& [fd, name] : sockets) {
        // Closed descriptors are set to -1, so a repeated call, such as Stop after StopAccepting,
        // passes over them.
        if (*fd < 0) continue;
        unlink((settings_.runtimeDir + "/" + name).c_str());
        close(*fd);
        *fd = -1;
    }
    if (wakeFd_ >= 0) close(wakeFd_);
    wakeFd_ = -1;
}

// Sessions wait either for their read connection or for a message; the two calls before JoinAll
// wake both kinds, and without them the join could hang. ActiveSockets does not reopen, so a
// stopped listener cannot serve again.
void PipeListener::Stop() {
    StopAccepting();
    pairing_.CancelAll();
    active_.ShutdownAll();
    sessions_.JoinAll();
}

void PipeListener::Loop() {
    for (;;) {
        pollfd fds[3] = {{writeListen_, POLLIN, 0}, {readListen_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const int rc = poll(fds, 3, -1);
        if (rc < 0 && errno == EINTR) continue;
        // Checked before the listening sockets, so nothing more is accepted once stopping has
        // begun.
        if (rc < 0 || fds[2].revents != 0) return;
        if (fds[0].revents & POLLIN) AcceptNoticeConnection();
        if (fds[1].revents & POLLIN) AcceptReadConnection();
        if ((fds[0].revents | fds[1].revents) & (POLLERR | POLLNVAL)) {
            Trace("listening failed: no further clients");
            return;
        }
    }
}

void PipeListener::AcceptNoticeConnection() {
    const int fd = AcceptLocal(writeListen_);
    if (fd < 0) return;
    PeerIdentity peer;
    if (!AcceptablePeer(fd, &peer)) {
        Trace("refused a connection of another user");
        close(fd);
        return;
    }
    // With a limit of 20, a connection that finds 20 sessions running is closed. Only the loop
    // thread starts sessions, so none can slip in between this check and the start below.
    if (sessions_.running() >= settings_.maxClients) {
        Trace("too many clients: connection of " + std::to_string(peer.pid) + " closed");
        close(fd);
        return;
    }
    SetSendTimeout(fd, settings_.sendTimeout);
    // From here the channel owns `fd`; the refusals above had to close it themselves.
    auto channel = std::make_shared<ClientChannel>(fd, peer.pid);
    map_.Admit(channel);
    // With no thread to end the connection later, it is counted down and closed here.
    if (!sessions_.Start([this, channel] { Session(channel); })) map_.Release(channel);
}

void PipeListener::AcceptReadConnection() {
    const int fd = AcceptLocal(readListen_);
    if (fd < 0) return;
    PeerIdentity peer;
    // Once Offer accepts `fd` it is no longer this method's to close; a refused one is closed
    // below.
    if (!AcceptablePeer(fd, &peer) || !pairing_.Offer(peer.pid, fd)) {
        Trace("read connection without a notice connection closed");
        close(fd);
    }
}

void PipeListener::Session(const std::shared_ptr<ClientChannel>& channel) {
    // Before the link notice, because the client may connect its read socket as soon as it gets
    // that, and must find itself expected.
    auto waiter = pairing_.Expect(channel->pid);
    if (!map_.SendLink(*channel, LINK_WRITE_READY)) {
        // The read connection may have arrived although the notice failed; a take without waiting
        // collects it so that it is not leaked.
        const int late = pairing_.Take(waiter, std::chrono::milliseconds(0));
        if (late >= 0) close(late);
        map_.Release(channel);
        return;
    }
    const int readFd = pairing_.Take(waiter, settings_.pairingTimeout);
    if (readFd < 0) {
        Trace("client " + std::to_string(channel->pid) + " never connected its read socket");
        map_.Release(channel);
        return;
    }
    // False once stopping has begun: the session then skips the messages and just closes its
    // socket.
    if (active_.Add(readFd)) {
        if (map_.SendLink(*channel, LINK_READ_READY)) HandleMessages(readFd, channel);
        // Before the close below, while the number still belongs to this connection.
        active_.Remove(readFd);
    }
    close(readFd);
    map_.Release(channel);
}

void PipeListener::HandleMessages(int readFd, const std::shared_ptr<ClientChannel>& channel) {
    // The spare byte keeps an oversized message from being cut to exactly the valid size and taken
    // for a good one.
    uint8_t bytes[kClientMessageSize + 1];
    for (;;) {
        const ssize_t n = ReceiveOne(readFd, bytes, sizeof bytes);
        // End of connection and receive errors end the session; a malformed message is only
        // skipped.
        if (n <= 0) return;
        ClientMessage message;
        if (!DecodeClientMessage(bytes, static_cast<size_t>(n), &message)) {
            Trace("dropped a message of " + std::to_string(n) + " bytes");
            continue;
        }
        // A client speaks for itself only: its id is its process id.
        if (message.clientId != channel->pid) {
            Trace("dropped a message for client " + std::to_string(message.clientId) +
                  " from process " + std::to_string(channel->pid));
            continue;
        }
        switch (message.type) {
            case REQ_REGISTER:
                // Done on this thread, since the map needs the connection itself and a queued
                // message carries only the id.
                map_.Register(message.clientId, channel, DisplayNameOf(message));
                break;
            case REQ_UNREGISTER:
                map_.Unregister(message.clientId, channel);
                // Session then calls Release, which finds the connection already counted down.
                return;
            default:
                if (!queue_.Push(message)) Trace("work queue full: message dropped");
                break;
        }
    }
}

}  // namespace tandrel::service
