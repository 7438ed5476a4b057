/*
 * Converts messages between structs and their fixed byte layouts, and text to and from the fields
 * inside them. Each field is written at an explicit offset, so struct padding and host byte order
 * do not affect what is sent. Encoders clear the whole buffer first; decoders accept one exact
 * size and leave the meaning of types, kinds and codes to their callers.
 */
#include "discovery/pipe/pipe_messages.h"

#include <algorithm>
#include <cstring>

namespace tandrel {
namespace {

// Client message offsets.
constexpr size_t kOffType = 0;
constexpr size_t kOffClientId = 4;
constexpr size_t kOffDisplayName = 8;
constexpr size_t kOffKey = 164;
constexpr size_t kOffPacket = 184;
// Ties the offsets to the message size: 8 + 156 = 164 for the key, 164 + 20 = 184 for the packet,
// and 184 + 2048 = 2232. A field that changes size moves all those after it.
static_assert(kOffPacket + kDiscMaxPacket == kClientMessageSize);

// Notice offsets.
constexpr size_t kOffKind = 0;
constexpr size_t kOffCode = 4;
// Bytes 8 to 11 belong to no field: they are sent as zero and not read back. The seven reach
// values take 28 bytes, which brings the key to 40.
constexpr size_t kOffReach = 12;
constexpr size_t kOffNoticeKey = 40;
constexpr size_t kOffNoticePacket = 60;
static_assert(kOffNoticePacket + kDiscMaxPacket == kNoticeSize);

// Lowest byte first on any host: 0x01020304 is stored as 04 03 02 01.
void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLe32(const uint8_t* p) {
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would overflow when shifted by 24.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

}  // namespace

void EncodeClientMessage(const ClientMessage& message, uint8_t (&out)[kClientMessageSize]) {
    std::memset(out, 0, sizeof out);
    PutLe32(out + kOffType, static_cast<uint32_t>(message.type));
    PutLe32(out + kOffClientId, static_cast<uint32_t>(message.clientId));
    std::memcpy(out + kOffDisplayName, message.displayName, kDisplayNameBytes);
    std::memcpy(out + kOffKey, message.nasKey, kNasKeySize);
    std::memcpy(out + kOffPacket, message.packet, kDiscMaxPacket);
}

bool DecodeClientMessage(const uint8_t* data, size_t size, ClientMessage* out) {
    if (data == nullptr || out == nullptr || size != kClientMessageSize) return false;
    out->type = static_cast<int32_t>(GetLe32(data + kOffType));
    out->clientId = static_cast<int32_t>(GetLe32(data + kOffClientId));
    std::memcpy(out->displayName, data + kOffDisplayName, kDisplayNameBytes);
    std::memcpy(out->nasKey, data + kOffKey, kNasKeySize);
    std::memcpy(out->packet, data + kOffPacket, kDiscMaxPacket);
    return true;
}

void EncodeNotice(int32_t kind, int32_t code, const KnownNasRecord* record,
                  uint8_t (&out)[kNoticeSize]) {
    // Clearing first makes a notice without a record all zero after its code, with no leftover
    // memory sent along.
    std::memset(out, 0, sizeof out);
    PutLe32(out + kOffKind, static_cast<uint32_t>(kind));
    PutLe32(out + kOffCode, static_cast<uint32_t>(code));
    if (record == nullptr) return;
    for (int i = 0; i < kReachSlots; ++i)
        PutLe32(out + kOffReach + 4 * i, record->reach[i]);
    std::memcpy(out + kOffNoticeKey, record->nasKey, kNasKeySize);
    std::memcpy(out + kOffNoticePacket, record->packet, kDiscMaxPacket);
}

// Kind and code are passed on unchecked, so the receiver must cope with values it does not know.
bool DecodeNotice(const uint8_t* data, size_t size, Notice* out) {
    if (data == nullptr || out == nullptr || size != kNoticeSize) return false;
    out->kind = static_cast<int32_t>(GetLe32(data + kOffKind));
    out->code = static_cast<int32_t>(GetLe32(data + kOffCode));
    for (int i = 0; i < kReachSlots; ++i)
        out->record.reach[i] = GetLe32(data + kOffReach + 4 * i);
    std::memcpy(out->record.nasKey, data + kOffNoticeKey, kNasKeySize);
    std::memcpy(out->record.packet, data + kOffNoticePacket, kDiscMaxPacket);
    return true;
}

std::u16string DisplayNameOf(const ClientMessage& message) {
    std::u16string name;
    // Looks at 64 units at most. With 63 already kept, the 64th ends the loop whatever it holds.
    for (size_t i = 0; i + 1 < kDisplayNameReadBytes; i += 2) {
        const char16_t unit =
            static_cast<char16_t>(message.displayName[i] | (message.displayName[i + 1] << 8));
        if (unit == 0 || name.size() == kDisplayNameMaxUnits) break;
        name.push_back(unit);
    }
    return name;
}

void SetDisplayName(ClientMessage* message, std::u16string_view name) {
    std::memset(message->displayName, 0, kDisplayNameBytes);
    // 156 / 2 - 1 = 77 units fill 154 bytes, and the last two stay zero as the NUL. A 70-unit name
    // is therefore sent whole, though DisplayNameOf keeps only 63 units of it.
    const size_t units = std::min(name.size(), kDisplayNameBytes / 2 - 1);
    for (size_t i = 0; i < units; ++i) {
        message->displayName[2 * i] = static_cast<uint8_t>(name[i]);
        message->displayName[2 * i + 1] = static_cast<uint8_t>(name[i] >> 8);
    }
}

std::string KeyText(const char (&key)[kNasKeySize]) {
    // A 20-character key fills the field without a NUL, so an unbounded length search would run
    // past it.
    return std::string(key, strnlen(key, kNasKeySize));
}

bool SetKeyText(char (&key)[kNasKeySize], std::string_view text) {
    std::memset(key, 0, kNasKeySize);
    // Exactly 20 characters are accepted and leave no NUL; 21 are refused rather than cut, since a
    // shortened key could match another entry.
    if (text.size() > kNasKeySize) return false;
    std::memcpy(key, text.data(), text.size());
    return true;
}

}  // namespace tandrel
