/*
 * Records traffic on a UDP port from a background thread, so a test can check what was really
 * sent. The thread sleeps in poll on the socket and an eventfd, and appends what it receives to a
 * list guarded by a mutex. The query methods work on a copy of that list. The destructor signals
 * the eventfd, joins the thread and only then closes the descriptors, because the thread uses them
 * until it ends.
 */
#pragma once
// Listens on a test's discovery port (beside the engine) and keeps every datagram heard.

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "discovery/codec/disc_packet.h"
#include "discovery/net/udp_broadcast.h"

namespace tandrel::service {

class Eavesdropper {
  public:
    explicit Eavesdropper(uint16_t port) {
        fd_ = OpenDiscoveryListener(port, nullptr);
        wake_ = eventfd(0, EFD_CLOEXEC);
        thread_ = std::thread([this] { Loop(); });
    }
    ~Eavesdropper() {
        const uint64_t one = 1;
        ssize_t ignored = write(wake_, &one, sizeof one);
        (void)ignored;
        thread_.join();
        close(fd_);
        close(wake_);
    }
    bool ok() const { return fd_ >= 0; }

    std::vector<std::vector<uint8_t>> Datagrams() const {
        std::lock_guard<std::mutex> lock(mutex_);
        // The copy is made under the lock, so callers can loop over it while the thread keeps
        // appending.
        return datagrams_;
    }
    // How many different datagrams of `command` were heard (repeats count once).
    size_t DistinctOf(int command) const {
        std::set<std::vector<uint8_t>> distinct;
        for (const auto& d : Datagrams()) {
            // The length is checked first, since a short datagram has no command byte to read.
            if (d.size() >= kDiscHeaderLen && d[kDiscOffCommand] == command) distinct.insert(d);
        }
        return distinct.size();
    }
    size_t CountOf(int command) const {
        size_t n = 0;
        for (const auto& d : Datagrams()) {
            n += d.size() >= kDiscHeaderLen && d[kDiscOffCommand] == command ? 1 : 0;
        }
        return n;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        datagrams_.clear();
    }

  private:
    void Loop() {
        uint8_t buffer[kDiscMaxPacket + 4];
        for (;;) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
            // There is no timeout, so the wake descriptor is what ends an idle loop; it wins over
            // a datagram that arrived at the same time.
            if (poll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
            unsigned ifindex = 0;
            const ssize_t n = ReceiveDatagram(fd_, buffer, sizeof buffer, &ifindex);
            if (n < 0) return;
            std::lock_guard<std::mutex> lock(mutex_);
            datagrams_.emplace_back(buffer, buffer + n);
        }
    }

    int fd_ = -1;
    int wake_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::vector<uint8_t>> datagrams_;
};

}  // namespace tandrel::service
