// Filling a DiscoveredNas from a plain packet. Every read is bounded by the received length, the
// stated total length and 2048 bytes; unknown or malformed items are skipped.

#include <algorithm>
#include <cstring>

#include "discovery/codec/byte_order.h"
#include "discovery/codec/disc_items.h"
#include "discovery/codec/disc_packet.h"

namespace tandrel {
namespace {

using namespace disc_item;

// Turns the items of a plain packet into the fields of a DiscoveredNas. disc_pkt_decode clears the
// record, walks the items behind the 36-byte header and hands each by its class to ApplyU32,
// ApplyIpv4 or ApplyString, which write straight into the record. For texts, StringField first
// picks the destination as a Field, an address paired with its size, so that the copy can be
// bounded. Items may come in any order and a later one for the same field overwrites an earlier
// one, which is why the counts are clamped only after the walk.
struct Field {
    char* text;
    size_t size;
};

// N is deduced from the array itself, so the size cannot drift from the declaration of the field.
template <size_t N>
Field F(char (&field)[N]) {
    return Field{field, N};
}

// Where a string item of this type and index goes; {nullptr, 0} when nowhere.
Field StringField(DiscoveredNas& n, int type, int index) {
    // index comes from one item byte, so it is 0..255 and needs only an upper bound. Types without
    // a slot ignore it: S_MODEL with index 7 still fills n.model.
    const bool ifSlot = index < kDiscMaxInterfaces;
    switch (type) {
        case S_MODEL:
            return F(n.model);
        case S_NAS_KEY:
            return F(n.nasKey);
        case S_TEXT3:
            return F(n.text3);
        case S_TEXT4:
            return F(n.text4);
        case S_HOST_NAME:
            return F(n.hostName);
        case S_TEXT6:
            return F(n.text6);
        case S_TEXT7:
            return F(n.text7);
        case S_TEXT8:
            return F(n.text8);
        case S_PARAM9:
            return F(n.param9);
        case S_PARAM10:
            return F(n.param10);
        case S_PARAM11:
            return F(n.param11);
        case S_TEXT12:
            return F(n.text12);
        case S_IF_TEXT13:
            return ifSlot ? F(n.interfaces[index].text13) : Field{};
        case S_IF_NAME:
            return ifSlot ? F(n.interfaces[index].name) : Field{};
        case S_IF_MAC:
            return ifSlot ? F(n.interfaces[index].mac) : Field{};
        case S_TEXT16:
            return F(n.text16);
        case S_ENTRY_TEXT:
            return index < kDiscMaxEntries ? F(n.entries[index].entryText) : Field{};
        case S_TEXT18:
            return F(n.text18);
        case S_TEXT19:
            return F(n.text19);
        case S_REQUESTER_IP:
            return F(n.requesterIp);
        case S_TEXT21:
            return F(n.text21);
        case S_TEXT22:
            return F(n.text22);
        default:
            return Field{};
    }
}

void ApplyString(DiscoveredNas& n, int type, int index, const uint8_t* value, size_t len) {
    // For a 16-byte field, 15 bytes without a NUL are accepted, 16 only when the last is NUL, and
    // 17 are dropped. A zero-length value passes and empties the field.
    const Field f = StringField(n, type, index);
    // A value filling the whole field must end in its NUL, so every field stays a terminated text.
    if (f.text == nullptr || len > f.size || (len == f.size && value[len - 1] != 0)) {
        return;
    }
    // Clearing first supplies the terminator when the value brings none, and removes the tail of a
    // longer text from an earlier item of the same type.
    std::memset(f.text, 0, f.size);
    std::memcpy(f.text, value, len);
}

void ApplyU32(DiscoveredNas& n, int type, int index, uint32_t v) {
    // Picks the eight bits starting at shift. A U_SUMMARY of 0x04030201 gives summaryByte 1,
    // entryCount 2, interfaceCount 3 and aggregationMode 4.
    const auto byte = [v](int shift) { return static_cast<uint8_t>(v >> shift); };
    switch (type) {
        case U_SUMMARY:
            n.summaryByte = byte(0);
            n.entryCount = byte(8);
            n.interfaceCount = byte(16);
            n.aggregationMode = byte(24);
            break;
        case U_WEB:
            // The low 24 bits are the port and the top byte is webHttps: 0x010001BB gives 443 and
            // 1.
            n.webPort = v & 0xFFFFFFu;
            n.webHttps = byte(24);
            break;
        case U_REQUEST_FLAGS:
            n.requestFlags = v;
            break;
        case U_RESULT_CODE:
            n.resultCode = static_cast<int32_t>(v);
            break;
        case U_IF_FLAGS:
            // Tested against the array size rather than interfaceCount, because the summary item
            // may arrive later or not at all.
            if (index < kDiscMaxInterfaces) {
                n.interfaces[index].flags = UnpackIfFlags(v);
            }
            break;
        case U_ENTRY_VALUE:
            if (index < kDiscMaxEntries) {
                n.entries[index].entryValue = v;
            }
            break;
        case U_PAIR7:
            n.pair7[0] = byte(0);
            n.pair7[1] = byte(8);
            break;
        case U_PAIR8:
            n.pair8[0] = byte(0);
            n.pair8[1] = byte(8);
            break;
        case U_VALUE9:
            // The sign is restored from the low byte, so 0xFF becomes -1, a value for which
            // disc_pkt_encode writes no item.
            n.value9 = static_cast<int8_t>(byte(0));
            break;
        case U_VALUE10:
            n.value10 = v;
            break;
        case U_VALUE11:
            n.value11 = byte(0);
            break;
        case U_VALUE12:
            n.value12 = static_cast<int8_t>(byte(0));
            n.byteListCount = byte(8);
            break;
        case U_BYTE_LIST:
            if (index < kDiscMaxByteList) {
                n.byteList[index] = byte(0);
            }
            break;
        case U_ENTRY_BYTES:
            if (index < kDiscMaxEntries) {
                n.entries[index].entryByte0 = byte(0);
                n.entries[index].entryByte1 = byte(8);
            }
            break;
        case U_VALUE23:
            n.value23 = static_cast<int8_t>(byte(0));
            break;
        default:
            break;
    }
}

void ApplyIpv4(DiscoveredNas& n, int type, int index, const uint8_t* value) {
    // Reversed on the wire; back into network order in memory.
    const uint8_t octets[4] = {value[3], value[2], value[1], value[0]};
    DiscIpv4 address;
    std::memcpy(&address, octets, sizeof address);
    if (type == A_CARRIED && index < 2) {
        (index == 0 ? n.ipv4A : n.ipv4B) = address;
    } else if (type >= A_IF_FIRST && type <= A_IF_LAST && index < kDiscMaxInterfaces) {
        NasInterface& nif = n.interfaces[index];
        // The order must follow the item types from A_IF_FIRST on: type 5 selects slots[3], which
        // is address5.
        DiscIpv4* slots[] = {&nif.address2, &nif.address3, &nif.address4, &nif.address5,
                             &nif.address6};
        *slots[type - A_IF_FIRST] = address;
    }
}

}  // namespace

int disc_pkt_decode(const uint8_t* pkt, size_t len, DiscoveredNas* out) {
    if (pkt == nullptr || out == nullptr || len < static_cast<size_t>(kDiscHeaderLen)) {
        return DISC_E_INVAL;
    }
    // The record is cleared before the state test, so DISC_E_STATE leaves it zeroed, while
    // DISC_E_INVAL leaves it untouched.
    std::memset(out, 0, sizeof *out);
    // Items of a scrambled payload would decode into garbage.
    if (pkt[kDiscOffState] != kDiscStatePlain) {
        return DISC_E_STATE;
    }
    out->command = pkt[kDiscOffCommand];
    // A stated length below 36 makes end smaller than at, so the loop never runs and the result is
    // 0 items.
    const size_t end = std::min({static_cast<size_t>(disc_bytes::Get16(pkt + kDiscOffTotalLen)),
                                 len, static_cast<size_t>(kDiscMaxPacket)});
    size_t at = kDiscHeaderLen;
    int items = 0;
    // at < end has to be tested first, since the unsigned difference would otherwise wrap to a
    // huge number.
    while (at < end && end - at >= 4) {
        const uint8_t* item = pkt + at;
        const size_t value_len = item[3];
        // Header plus value rounded up to a multiple of 4: a 5-byte value takes 4 + 8 = 12 bytes.
        // The size is at least 4, so the walk always advances.
        const size_t size = 4 + ((value_len + 3) & ~size_t{3});
        // An item reaching past the end stops the walk, but what was decoded before it stays and
        // is counted.
        if (size > end - at) {
            break;
        }
        const int item_class = item[0];
        const int type = item[1];
        const int index = item[2];
        const uint8_t* value = item + 4;
        if (item_class == U32 && value_len == 4) {
            ApplyU32(*out, type, index, disc_bytes::Get32(value));
        } else if (item_class == IPV4 && value_len == 4) {
            ApplyIpv4(*out, type, index, value);
        } else if (item_class == STRING) {
            ApplyString(*out, type, index, value, value_len);
        }
        at += size;
        // Skipped items count too, so the result says how many were walked, not how many changed
        // the record.
        ++items;
    }
    // Counts index the fixed arrays of the record: never let a packet push them past their end.
    out->entryCount = std::min<uint8_t>(out->entryCount, kDiscMaxEntries);
    out->interfaceCount = std::min<uint8_t>(out->interfaceCount, kDiscMaxInterfaces);
    out->byteListCount = std::min<uint8_t>(out->byteListCount, kDiscMaxByteList);
    return items;
}

}  // namespace tandrel
