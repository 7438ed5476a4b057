/*
 * Wraps local sockets so that callers deal in whole messages and simple results. ListenLocal and
 * AcceptLocal form the service's side and ConnectLocal the client's; SendWhole, ReceiveOne and
 * PeerOf work on a connected descriptor from either. Calls interrupted by a signal are repeated
 * here, and the caller owns each descriptor returned.
 */
#include "discovery/pipe/local_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tandrel {
namespace {

bool FillAddress(const std::string& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // The path must leave room for the NUL that the memset above provides: with the 108-byte field
    // of Linux, 107 characters is the longest path accepted.
    if (path.empty() || path.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, path.data(), path.size());
    return true;
}

}  // namespace

int ListenLocal(const std::string& path, int backlog, std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = path + ": " + text;
        return -1;
    };
    sockaddr_un address;
    if (!FillAddress(path, &address)) return fail("path too long for a socket");
    struct stat st {};
    // lstat does not follow links, so a symbolic link at this name is itself removed and its
    // target stays.
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return fail("a folder is in the way");
        unlink(path.c_str());
    }
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(std::strerror(errno));
    // The mode is narrowed between bind and listen: until listen, connection attempts are refused,
    // so nobody gets in under the wider mode.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(fd, backlog) != 0) {
        const int saved = errno;
        close(fd);
        return fail(std::strerror(saved));
    }
    return fd;
}

int ConnectLocal(const std::string& path, std::chrono::milliseconds sendTimeout) {
    sockaddr_un address;
    if (!FillAddress(path, &address)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int rc = -1;
    do {
        rc = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 || !SetSendTimeout(fd, sendTimeout)) {
        // Callers read errno after a failure, so it is carried across the close.
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

int AcceptLocal(int listenFd) {
    int fd = -1;
    do {
        fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool SetSendTimeout(int fd, std::chrono::milliseconds timeout) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    return setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

// When the send time-out runs out, send fails and this returns false.
bool SendWhole(int fd, const void* data, size_t size) {
    ssize_t n = -1;
    do {
        n = send(fd, data, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(size);
}

ssize_t ReceiveOne(int fd, void* buf, size_t capacity) {
    ssize_t n = -1;
    do {
        // MSG_TRUNC makes recv return the true length: a 3000-byte message read into 2109 bytes
        // returns 3000, which lets callers reject it by size.
        n = recv(fd, buf, capacity, MSG_TRUNC);
    } while (n < 0 && errno == EINTR);
    return n;
}

// The kernel supplies these credentials, not the peer's messages. On failure `out` is unchanged.
bool PeerOf(int fd, PeerIdentity* out) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) {
        return false;
    }
    out->pid = cred.pid;
    out->uid = cred.uid;
    return true;
}

}  // namespace tandrel
