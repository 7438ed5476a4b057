#pragma once
// Discovery packet codec: plain functions on byte buffers. Results are 0 or a positive count on
// success and one of the negative codes below on failure; nothing throws.
//
// A packet under construction is referenced by a `uint8_t*` the caller owns. When it is null,
// disc_pkt_init allocates the buffer (builder-owned: grown on demand up to 2048 bytes, released
// with disc_pkt_free) and stores it in the reference. When it is not null it is the caller's
// buffer of the given capacity and is never grown or freed by the codec. The builder keeps the
// spare capacity in the two bytes just past the packet's end (not part of the packet).
//
// Every function that reads a received packet takes the number of bytes actually held by the
// buffer (`len`) and never looks past it, past the packet's total length or past 2048 bytes.

#include <cstddef>
#include <cstdint>

#include "discovery/discovered_nas.h"

namespace tandrel {

inline constexpr int kDiscHeaderLen = 36;
inline constexpr int kDiscMaxPacket = 2048;
inline constexpr int kDiscMaxPayload = kDiscMaxPacket - kDiscHeaderLen;
inline constexpr int kDiscMaxValueLen = 252;
inline constexpr char kDiscMagic[8] = {'@', 'V', 'e', 'l', 'M', 'o', 'r', 'a'};

// Commands (header byte 12).
enum DiscCommand : int {
    DISC_STOP = 0,
    DISC_SEARCH = 1,
    DISC_ANNOUNCE = 2,
    DISC_REQUEST = 3,
    DISC_REPLY = 4,
    DISC_LEAVE = 5,
};

// Payload state (header byte 11).
inline constexpr uint8_t kDiscStatePlain = 1;
inline constexpr uint8_t kDiscStateScrambled = 2;

// Result codes.
inline constexpr int DISC_OK = 0;
inline constexpr int DISC_E_NOMEM = -12;
inline constexpr int DISC_E_INVAL = -22;
inline constexpr int DISC_E_TOOBIG = -27;  // a text does not fit its field
inline constexpr int DISC_E_NOSPACE = -28;
inline constexpr int DISC_E_SHORTBUF = -132;
inline constexpr int DISC_E_MAGIC = -160;
inline constexpr int DISC_E_COMMAND = -161;
inline constexpr int DISC_E_STATE = -162;
inline constexpr int DISC_E_CHECK = -163;

// Header offsets.
inline constexpr int kDiscOffTotalLen = 8;
inline constexpr int kDiscOffHeaderLen = 10;
inline constexpr int kDiscOffState = 11;
inline constexpr int kDiscOffCommand = 12;
inline constexpr int kDiscOffFlags = 13;
inline constexpr int kDiscOffSequence = 14;
inline constexpr int kDiscOffCheck = 15;
inline constexpr int kDiscOffSeed = 16;
inline constexpr int kDiscOffKey = 20;
inline constexpr uint8_t kDiscFlagBuilderOwned = 0x01;

// --- Building -------------------------------------------------------------------------------

// Starts a packet of `command` (0..5). With a null reference allocates 512, 1024 or 2048 bytes
// (the smallest not below `capacity`); otherwise uses the caller's buffer of `capacity` bytes
// (rounded down to a multiple of 4; 36 or less gives DISC_E_SHORTBUF).
int disc_pkt_init(uint8_t** pkt, int capacity, int command);

// Appends an item header and reserves `value_len` (0..252) zeroed bytes, padded to a multiple of
// 4; `*value` (when given) points at the value area. A scrambled packet is descrambled first. A
// full caller buffer gives DISC_E_NOSPACE and leaves the packet as it was.
int disc_pkt_add_item(uint8_t** pkt, int item_class, int type, int index, int value_len,
                      uint8_t** value);
int disc_pkt_add_u32(uint8_t** pkt, int type, int index, uint32_t number);
int disc_pkt_add_ipv4(uint8_t** pkt, int type, int index, DiscIpv4 address);
// `text` must be NUL-terminated; the item holds it with its NUL.
int disc_pkt_add_string(uint8_t** pkt, int type, int index, const char* text);

// Builds the whole packet for `nas->command` (disc_pkt_init, then every item in wire order).
// Returns the total length. On failure a builder buffer stays in the reference: free it.
int disc_pkt_encode(uint8_t** pkt, int capacity, const DiscoveredNas* nas);

// Releases a builder-owned buffer and clears the reference. A caller buffer gives DISC_E_NOMEM
// and is left alone; a null reference is success.
int disc_pkt_free(uint8_t** pkt);

// Makes a received packet held in a caller buffer of `buffer_size` bytes extendable in place:
// clears the builder-owned flag and records the spare capacity.
int disc_pkt_adopt(uint8_t* pkt, size_t buffer_size);

// Total length field of a packet whose header is present (no validation).
int disc_pkt_total_length(const uint8_t* pkt);

// --- Receiving ------------------------------------------------------------------------------

// Validates a received packet of `len` bytes; on success returns 0 and stores the total length.
int disc_pkt_check(const uint8_t* pkt, size_t len, int* total_len);

// Fills `*out` from a descrambled packet (state 1). Returns the number of items walked; malformed
// or unknown items are skipped.
int disc_pkt_decode(const uint8_t* pkt, size_t len, DiscoveredNas* out);

// --- Scrambling -----------------------------------------------------------------------------

// Plain -> scrambled with a fresh seed and key; sets the check byte. No-op when scrambled.
int disc_pkt_scramble(uint8_t* pkt, size_t len);
// The same with a given seed and key (test vectors, reproducible output).
int disc_pkt_scramble_with(uint8_t* pkt, size_t len, uint32_t seed, const uint32_t key[4]);
// Scrambled -> plain (after validation, so the check byte must be right). No-op when plain.
int disc_pkt_descramble(uint8_t* pkt, size_t len);

// Stores the check byte: byte 15 such that all bytes up to the total length XOR to zero.
int disc_pkt_set_check(uint8_t* pkt, size_t len);

}  // namespace tandrel
