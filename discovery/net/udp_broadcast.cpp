/*
 * Opens, reads and sends IPv4 datagrams through plain socket calls. The listener asks for packet
 * information when it is opened, and ReceiveDatagram depends on that to name the arrival
 * interface. Sending needs no listener: it makes a socket for one datagram and closes it on every
 * path. Callers own the descriptor the listener returns.
 */
#include "discovery/net/udp_broadcast.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tandrel {

int OpenDiscoveryListener(uint16_t port, std::string* error) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // SO_REUSEADDR has to be set before bind, or a port already held by another listener is
    // refused.
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The text is built before close, which may overwrite errno.
        if (error) *error = "UDP port " + std::to_string(port) + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

ssize_t ReceiveDatagram(int fd, uint8_t* buffer, size_t capacity, unsigned* ifindex,
                        uint32_t* source) {
    iovec iov{buffer, capacity};
    // Aligned for cmsghdr because the CMSG macros read headers in place.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    sockaddr_in from{};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &iov;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t n = -1;
    do {
        n = recvmsg(fd, &message, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return -1;
    if (source) *source = from.sin_family == AF_INET ? from.sin_addr.s_addr : 0;
    *ifindex = 0;
    // The index stays 0 when no IP_PKTINFO message came with the datagram.
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            // Copied out, since CMSG_DATA need not be aligned for in_pktinfo.
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            *ifindex = static_cast<unsigned>(info.ipi_ifindex);
        }
    }
    return n;
}

int SendBroadcastFrom(uint32_t local, const uint8_t* data, size_t size, uint16_t port,
                      std::chrono::milliseconds timeout) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -errno;
    const int on = 1;
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    // The port stays 0, so the kernel picks a free source port.
    from.sin_addr.s_addr = local;
    // Without SO_BROADCAST the kernel refuses the send below with EACCES.
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
        const int saved = errno;
        close(fd);
        return -saved;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    ssize_t n = -1;
    do {
        n = sendto(fd, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    } while (n < 0 && errno == EINTR);
    // Saved before close can change it; it is used only when the send failed.
    const int saved = errno;
    close(fd);
    if (n < 0) return -saved;
    return n == static_cast<ssize_t>(size) ? 0 : -EMSGSIZE;
}

}  // namespace tandrel
