// Validation of received packets and the check byte.

#include <cstring>

#include "discovery/codec/byte_order.h"
#include "discovery/codec/disc_packet.h"

namespace tandrel {
namespace {

uint8_t XorBytes(const uint8_t* p, int n) {
    uint8_t x = 0;
    for (int i = 0; i < n; ++i) {
        x ^= p[i];
    }
    return x;
}

}  // namespace

int disc_pkt_check(const uint8_t* pkt, size_t len, int* total_len) {
    // The header must have arrived before any of it is read.
    if (pkt == nullptr || len < static_cast<size_t>(kDiscHeaderLen)) {
        return DISC_E_INVAL;
    }
    if (std::memcmp(pkt, kDiscMagic, sizeof kDiscMagic) != 0) {
        return DISC_E_MAGIC;
    }
    const uint8_t state = pkt[kDiscOffState];
    if (state != kDiscStatePlain && state != kDiscStateScrambled) {
        return DISC_E_STATE;
    }
    if (pkt[kDiscOffCommand] > DISC_LEAVE) {
        return DISC_E_COMMAND;
    }
    const int total = disc_bytes::Get16(pkt + kDiscOffTotalLen);
    if (total == 0) {
        return DISC_E_CHECK;
    }
    // No later stage may meet a payload that is negative, ragged, oversized or not all received.
    if (total < kDiscHeaderLen || total > kDiscMaxPacket || total % 4 != 0 ||
        static_cast<size_t>(total) > len) {
        return DISC_E_INVAL;
    }
    if (state == kDiscStateScrambled && XorBytes(pkt, total) != 0) {
        return DISC_E_CHECK;
    }
    if (total_len != nullptr) {
        *total_len = total;
    }
    return DISC_OK;
}

int disc_pkt_set_check(uint8_t* pkt, size_t len) {
    if (pkt == nullptr || len < static_cast<size_t>(kDiscHeaderLen)) {
        return DISC_E_INVAL;
    }
    const int total = disc_bytes::Get16(pkt + kDiscOffTotalLen);
    if (total < kDiscHeaderLen || total > kDiscMaxPacket || static_cast<size_t>(total) > len) {
        return DISC_E_INVAL;
    }
    pkt[kDiscOffCheck] = 0;
    pkt[kDiscOffCheck] = XorBytes(pkt, total);
    return DISC_OK;
}

}  // namespace tandrel
