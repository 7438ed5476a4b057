#pragma once
// The service's end of one client's notice socket. Used only under the client-map lock.

#include <sys/types.h>
#include <unistd.h>

namespace tandrel::service {

struct ClientChannel {
    ClientChannel(int socket, pid_t peerPid) : fd(socket), pid(peerPid) {}
    ~ClientChannel() {
        if (fd >= 0) close(fd);
    }
    ClientChannel(const ClientChannel&) = delete;
    ClientChannel& operator=(const ClientChannel&) = delete;

    int fd;
    pid_t pid;
    bool counted = false;  // in the client count until dropped
    bool failed = false;   // a write failed: the next ping drops it
};

}  // namespace tandrel::service
