/*
 * Keeps the set of sockets being read, and a closing flag under the same lock, so that a socket is
 * either refused or shut down, never missed.
 */
#include "service/pipe/active_sockets.h"

#include <sys/socket.h>

namespace tandrel::service {

bool ActiveSockets::Add(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closing_) return false;
    fds_.insert(fd);
    return true;
}

// Call this before closing `fd`: the system may reuse the number, and ShutdownAll would then hit a
// stranger's socket.
void ActiveSockets::Remove(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    fds_.erase(fd);
}

void ActiveSockets::ShutdownAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    for (int fd : fds_)
        shutdown(fd, SHUT_RDWR);
}

}  // namespace tandrel::service
