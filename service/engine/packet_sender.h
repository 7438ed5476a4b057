#pragma once
// Sends discovery packets as broadcasts from local addresses. A packet is numbered (while still
// plain) and scrambled in place the first time; sending the same buffer again, from the next
// address or in a repeat, puts the very same bytes on the wire.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "service/engine/local_addresses.h"

namespace tandrel::service {

inline constexpr size_t kSentHeaderBytes = 52;

class PacketSender {
  public:
    PacketSender(uint16_t defaultPort, std::chrono::milliseconds sendTimeout,
                 uint8_t firstSequence);

    // One broadcast of the packet in `buffer` (`size` bytes held, at least 52) from `local`;
    // port 0 means the default port. 0, or a negative errno.
    int SendFromAddress(uint32_t local, uint8_t* buffer, size_t size, uint16_t port = 0);

    // Once from every address; -1 (nothing sent) when `addresses` is null (the list could not be
    // read). Failures on single addresses are skipped.
    int SendToAll(const std::vector<LocalAddress>* addresses, uint8_t* buffer, size_t size,
                  uint16_t port = 0);

  private:
    // Numbers and scrambles the packet unless it is the one sent last.
    bool Prepare(uint8_t* buffer, size_t size);

    const uint16_t defaultPort_;
    const std::chrono::milliseconds sendTimeout_;
    std::mutex mutex_;  // the last-sent header and the counter: probe threads send too
    uint8_t lastHeader_[kSentHeaderBytes] = {};
    uint8_t sequence_;
};

}  // namespace tandrel::service
