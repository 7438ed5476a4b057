// Switching a packet's payload between the plain and the scrambled state.

#include <cstring>

#include "discovery/codec/byte_order.h"
#include "discovery/codec/disc_packet.h"
#include "discovery/codec/disc_random.h"
#include "discovery/codec/scramble_stages.h"

namespace tandrel {

// Scrambles or restores the payload in place and keeps the header in step. Scrambling runs
// XorStage, BitStage and ByteStage, then stores seed and key in the header, where
// disc_pkt_descramble finds them to undo the stages in reverse order. Both directions validate
// with disc_pkt_check first and succeed without change when the packet is already in the wanted
// state.
int disc_pkt_scramble(uint8_t* pkt, size_t len) {
    uint32_t key[4];
    disc_random::DrawKey(key);
    return disc_pkt_scramble_with(pkt, len, disc_random::DrawSeed(), key);
}

int disc_pkt_scramble_with(uint8_t* pkt, size_t len, uint32_t seed, const uint32_t key[4]) {
    if (key == nullptr) {
        return DISC_E_INVAL;
    }
    int total = 0;
    const int rc = disc_pkt_check(pkt, len, &total);
    if (rc < 0) {
        return rc;
    }
    // A second pass would overwrite the seed and key of the first, and the payload could not be
    // restored.
    if (pkt[kDiscOffState] == kDiscStateScrambled) {
        return DISC_OK;
    }
    uint8_t* payload = pkt + kDiscHeaderLen;
    // The check guarantees a multiple of 4 from 0 to 2012.
    const int payload_len = total - kDiscHeaderLen;
    disc_scramble::XorStage(payload, payload_len, key);
    disc_scramble::BitStage(payload, payload_len, key, false);
    disc_scramble::ByteStage(payload, payload_len, seed, false);
    // State, seed and key must be in place before disc_pkt_set_check, since the check byte covers
    // the header too.
    pkt[kDiscOffState] = kDiscStateScrambled;
    disc_bytes::Put32(pkt + kDiscOffSeed, seed);
    for (int i = 0; i < 4; ++i) {
        disc_bytes::Put32(pkt + kDiscOffKey + 4 * i, key[i]);
    }
    // A scrambled packet only ever leaves here valid, so it can be descrambled (or appended to)
    // before the sender seals it again with its own check byte.
    return disc_pkt_set_check(pkt, len);
}

int disc_pkt_descramble(uint8_t* pkt, size_t len) {
    int total = 0;
    const int rc = disc_pkt_check(pkt, len, &total);
    if (rc < 0) {
        return rc;
    }
    if (pkt[kDiscOffState] == kDiscStatePlain) {
        return DISC_OK;
    }
    uint32_t key[4];
    for (int i = 0; i < 4; ++i) {
        key[i] = disc_bytes::Get32(pkt + kDiscOffKey + 4 * i);
    }
    const uint32_t seed = disc_bytes::Get32(pkt + kDiscOffSeed);
    uint8_t* payload = pkt + kDiscHeaderLen;
    const int payload_len = total - kDiscHeaderLen;
    disc_scramble::ByteStage(payload, payload_len, seed, true);
    disc_scramble::BitStage(payload, payload_len, key, true);
    disc_scramble::XorStage(payload, payload_len, key);
    pkt[kDiscOffState] = kDiscStatePlain;
    // Wipes bytes 16 to 35, the seed and key, which were copied out above.
    std::memset(pkt + kDiscOffSeed, 0, kDiscHeaderLen - kDiscOffSeed);
    return DISC_OK;
}

}  // namespace tandrel
