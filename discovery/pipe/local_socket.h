#pragma once
// Local SOCK_SEQPACKET sockets: whole messages, kept apart, in order. Every write has a time-out
// and never raises SIGPIPE; a dead or stuck peer is a failed write.

#include <sys/types.h>

#include <chrono>
#include <string>

namespace tandrel {

// Binds and listens on `path` (a stale socket file there is removed first; the caller must own
// the name, e.g. by holding the service lock). -1 with `error` on failure.
int ListenLocal(const std::string& path, int backlog, std::string* error);

// Connects to `path`; -1 with errno on failure. Writes on the socket give up after `sendTimeout`.
int ConnectLocal(const std::string& path, std::chrono::milliseconds sendTimeout);

// Accepts one connection (close-on-exec); -1 on failure.
int AcceptLocal(int listenFd);

bool SetSendTimeout(int fd, std::chrono::milliseconds timeout);

// Writes one whole message; false when it could not go out in time or the peer is gone.
bool SendWhole(int fd, const void* data, size_t size);

// Reads one message into `buf`: its full size (which may exceed `capacity`: the rest was cut
// off), 0 when the peer has closed, -1 on error.
ssize_t ReceiveOne(int fd, void* buf, size_t capacity);

struct PeerIdentity {
    pid_t pid = 0;
    uid_t uid = 0;
};
bool PeerOf(int fd, PeerIdentity* out);

}  // namespace tandrel
