#pragma once
// The raw headers of the last few accepted datagrams: a datagram that arrives again (sent from
// several addresses, or repeated) is processed once.

#include <cstdint>
#include <cstring>

#include "discovery/codec/disc_packet.h"

namespace tandrel::service {

class HeaderRing {
  public:
    static constexpr int kSlots = 4;

    bool Contains(const uint8_t* header) const {
        for (int i = 0; i < used_; ++i) {
            if (std::memcmp(slots_[i], header, kDiscHeaderLen) == 0) return true;
        }
        return false;
    }
    void Remember(const uint8_t* header) {
        std::memcpy(slots_[next_], header, kDiscHeaderLen);
        next_ = (next_ + 1) % kSlots;
        if (used_ < kSlots) ++used_;
    }

  private:
    uint8_t slots_[kSlots][kDiscHeaderLen] = {};
    int next_ = 0;
    int used_ = 0;
};

}  // namespace tandrel::service
