// Packet builder: header set-up, item appending with bounded growth, buffer release.

#include <cstdlib>
#include <cstring>

#include "discovery/codec/byte_order.h"
#include "discovery/codec/disc_packet.h"

namespace tandrel {
namespace {

using disc_bytes::Get16;
using disc_bytes::Put16;
using disc_bytes::Put32;

// Class, type and index each take one byte of the item head, so larger values are refused instead
// of being cut.
bool IsByte(int v) {
    return v >= 0 && v <= 0xFF;
}

// A four-byte head and the value padded to a multiple of four: a value of 5 bytes takes 4 + 8 =
// 12. This keeps the used length divisible by four, as UsedLength demands.
int ItemSize(int value_len) {
    return 4 + ((value_len + 3) & ~3);
}

// The used length of a packet under construction, or DISC_E_INVAL when its header is not one
// the builder could have produced.
int UsedLength(const uint8_t* buf) {
    const int used = Get16(buf + kDiscOffTotalLen);
    if (used < kDiscHeaderLen || used > kDiscMaxPacket || used % 4 != 0) {
        return DISC_E_INVAL;
    }
    return used;
}

}  // namespace

// Starts a packet in the caller's buffer, or in a new one when *pkt is null. *pkt is set only on
// success, so a failure leaves the caller's pointer as it was.
int disc_pkt_init(uint8_t** pkt, int capacity, int command) {
    if (pkt == nullptr || capacity < 0 || capacity > kDiscMaxPacket || command < DISC_STOP ||
        command > DISC_LEAVE) {
        return DISC_E_INVAL;
    }
    uint8_t* buf = *pkt;
    int usable = capacity & ~3;
    const bool owned = buf == nullptr;
    if (owned) {
        // Doubles from 512 until the request fits; 600 gives 1024.
        usable = 512;
        while (usable < capacity) {
            usable *= 2;
        }
        // Zeroed so nothing of the heap can ever travel in a packet.
        buf = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(usable), 1));
        if (buf == nullptr) {
            return DISC_E_NOMEM;
        }
    } else if (usable <= kDiscHeaderLen) {
        return DISC_E_SHORTBUF;
    }
    // Needed for a caller's buffer, which may hold old data; beyond the header it is left as it
    // is.
    std::memset(buf, 0, kDiscHeaderLen);
    std::memcpy(buf, kDiscMagic, sizeof kDiscMagic);
    Put16(buf + kDiscOffTotalLen, kDiscHeaderLen);
    buf[kDiscOffHeaderLen] = kDiscHeaderLen;
    buf[kDiscOffState] = kDiscStatePlain;
    buf[kDiscOffCommand] = static_cast<uint8_t>(command);
    // Records whether the memory came from calloc here. Only such a packet may later be grown or
    // freed by the builder.
    buf[kDiscOffFlags] = owned ? kDiscFlagBuilderOwned : 0;
    // The two bytes right behind the used part hold the spare capacity, themselves included. They
    // move along with each item and are not part of the total length.
    Put16(buf + kDiscHeaderLen, static_cast<uint32_t>(usable - kDiscHeaderLen));
    *pkt = buf;
    return DISC_OK;
}

// Appends an item with a zeroed value and hands back where to write it. Growing may move the
// packet, so value pointers from earlier calls and copies of the old packet pointer are no longer
// valid afterwards.
int disc_pkt_add_item(uint8_t** pkt, int item_class, int type, int index, int value_len,
                      uint8_t** value) {
    if (pkt == nullptr || *pkt == nullptr || value_len < 0 || value_len > kDiscMaxValueLen ||
        !IsByte(item_class) || !IsByte(type) || !IsByte(index)) {
        return DISC_E_INVAL;
    }
    uint8_t* buf = *pkt;
    const int used = UsedLength(buf);
    if (used < 0) {
        return used;
    }
    // The buffer's size is not stored as such; it is the used length plus the spare count, for
    // example 500 + 12 = 512.
    const int spare = Get16(buf + used);
    const int capacity = used + spare;
    if (capacity > kDiscMaxPacket) {
        return DISC_E_INVAL;
    }
    const int size = ItemSize(value_len);
    int new_spare = spare;
    // The item must leave room for the two spare-capacity bytes behind it. Every refusal comes
    // before the first change, so a full packet stays exactly as it was.
    if (size >= spare - 2) {
        if ((buf[kDiscOffFlags] & kDiscFlagBuilderOwned) == 0 || 2 * capacity > kDiscMaxPacket) {
            return DISC_E_NOSPACE;
        }
        // Spare count after doubling, equal to 2 * capacity - used: with 500 used and 12 spare it
        // is 524, or 1024 - 500. Only one doubling is tried, and an item too large even for that
        // is refused.
        new_spare = used + 2 * spare;
        if (size >= new_spare - 2) {
            return DISC_E_NOSPACE;
        }
        auto* grown = static_cast<uint8_t*>(std::realloc(buf, static_cast<size_t>(2 * capacity)));
        // A failed realloc leaves the old block intact, and *pkt still points to it.
        if (grown == nullptr) {
            return DISC_E_NOMEM;
        }
        buf = grown;
        *pkt = grown;
        // Stored at once, so the grown packet is consistent even if descrambling below returns
        // early.
        Put16(buf + used, static_cast<uint32_t>(new_spare));
    }
    // The new item is written in plain form, so a scrambled packet is descrambled first, over its
    // used bytes.
    if (buf[kDiscOffState] == kDiscStateScrambled) {
        const int rc = disc_pkt_descramble(buf, static_cast<size_t>(used));
        if (rc < 0) {
            return rc;
        }
    }
    // The item head overwrites the old spare count, which was read above and is written anew
    // behind the item.
    uint8_t* item = buf + used;
    item[0] = static_cast<uint8_t>(item_class);
    item[1] = static_cast<uint8_t>(type);
    item[2] = static_cast<uint8_t>(index);
    // The length without padding; the item's full size follows from it through ItemSize.
    item[3] = static_cast<uint8_t>(value_len);
    // realloc and caller buffers bring memory with old contents, so value and padding are cleared
    // before anyone fills them.
    std::memset(item + 4, 0, static_cast<size_t>(size - 4));
    Put16(buf + kDiscOffTotalLen, static_cast<uint32_t>(used + size));
    Put16(buf + used + size, static_cast<uint32_t>(new_spare - size));
    if (value != nullptr) {
        *value = item + 4;
    }
    return DISC_OK;
}

int disc_pkt_add_u32(uint8_t** pkt, int type, int index, uint32_t number) {
    uint8_t* value = nullptr;
    const int rc = disc_pkt_add_item(pkt, 1, type, index, 4, &value);
    if (rc < 0) {
        return rc;
    }
    Put32(value, number);
    return DISC_OK;
}

int disc_pkt_add_ipv4(uint8_t** pkt, int type, int index, DiscIpv4 address) {
    uint8_t* value = nullptr;
    const int rc = disc_pkt_add_item(pkt, 2, type, index, 4, &value);
    if (rc < 0) {
        return rc;
    }
    // The octets are read as a little-endian number and written big-endian: reversed on the wire.
    uint8_t octets[4];
    std::memcpy(octets, &address, sizeof octets);
    for (int i = 0; i < 4; ++i) {
        // Octets 10, 0, 0, 1 in memory are written as 1, 0, 0, 10.
        value[i] = octets[3 - i];
    }
    return DISC_OK;
}

int disc_pkt_add_string(uint8_t** pkt, int type, int index, const char* text) {
    if (text == nullptr) {
        return DISC_E_INVAL;
    }
    // The terminating zero is part of the value and counts towards the limit. The check is made on
    // size_t, before the length is narrowed to int.
    const size_t length = std::strlen(text) + 1;
    if (length > static_cast<size_t>(kDiscMaxValueLen)) {
        return DISC_E_INVAL;
    }
    uint8_t* value = nullptr;
    const int rc = disc_pkt_add_item(pkt, 4, type, index, static_cast<int>(length), &value);
    if (rc < 0) {
        return rc;
    }
    std::memcpy(value, text, length);
    return DISC_OK;
}

// Releases a packet the builder allocated and clears the pointer, so a second call does nothing. A
// packet in a caller's buffer is left untouched and gives an error.
int disc_pkt_free(uint8_t** pkt) {
    if (pkt == nullptr || *pkt == nullptr) {
        return DISC_OK;
    }
    if (((*pkt)[kDiscOffFlags] & kDiscFlagBuilderOwned) == 0) {
        return DISC_E_NOMEM;
    }
    std::free(*pkt);
    *pkt = nullptr;
    return DISC_OK;
}

// Makes a finished packet in a caller's buffer ready for more items by writing the spare count
// behind its used part.
int disc_pkt_adopt(uint8_t* pkt, size_t buffer_size) {
    if (pkt == nullptr) {
        return DISC_E_INVAL;
    }
    const int used = UsedLength(pkt);
    if (used < 0) {
        return used;
    }
    const size_t capacity = buffer_size < kDiscMaxPacket ? buffer_size : kDiscMaxPacket;
    // The spare count itself needs two bytes behind the packet.
    if (capacity < static_cast<size_t>(used) + 2) {
        return DISC_E_NOSPACE;
    }
    // The flag may still be set from where the packet was built. Left on, it would let an append
    // realloc this buffer, or disc_pkt_free release it.
    pkt[kDiscOffFlags] &= static_cast<uint8_t>(~kDiscFlagBuilderOwned);
    Put16(pkt + used, static_cast<uint32_t>(capacity - static_cast<size_t>(used)));
    return DISC_OK;
}

int disc_pkt_total_length(const uint8_t* pkt) {
    return pkt == nullptr ? DISC_E_INVAL : Get16(pkt + kDiscOffTotalLen);
}

}  // namespace tandrel
