#pragma once
// The messages between the discovery service and its clients: fixed sizes, little-endian
// integers. A client writes 2232-byte client messages on the service's read socket; the service
// writes 2108-byte notices on the client's write socket.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "discovery/codec/disc_packet.h"

namespace tandrel {

inline constexpr size_t kClientMessageSize = 2232;
inline constexpr size_t kNoticeSize = 2108;
inline constexpr int kReachSlots = 7;
inline constexpr size_t kNasKeySize = 20;
inline constexpr size_t kDisplayNameBytes = 156;      // UTF-16LE, NUL-terminated
inline constexpr size_t kDisplayNameReadBytes = 128;  // what the service looks at
inline constexpr size_t kDisplayNameMaxUnits = 63;    // what the service keeps

// Client message types.
enum ClientMessageType : int32_t {
    REQ_REGISTER = 0,
    REQ_UNREGISTER = 1,
    REQ_SEARCH = 2,
    REQ_ASK = 3,
    REQ_CHANGE = 4,
    REQ_SEND = 5,
    REQ_WAKE = 6,
    REQ_TASK = 7,
    REQ_SEND5 = 8,
    REQ_REACH = 9,  // the service's own; never sent by a client
};

// Notice kinds and their codes.
enum NoticeKind : int32_t {
    NOTICE_LINK = 0,
    NOTICE_RESULT = 1,
    NOTICE_NAS = 2,
    NOTICE_SEARCH_DONE = 3,
    NOTICE_PROGRESS = 4,
};
enum LinkCode : int32_t { LINK_WRITE_READY = 0, LINK_READ_READY = 1, LINK_PING = 2 };
enum NasCode : int32_t {
    NAS_CHANGED = 0,
    NAS_ADDED = 1,
    NAS_REMOVED = 2,
    NAS_REACH = 3,
    NAS_REQUEST_FAILED = 4,
};

// The service's record of one NAS: reach state per interface slot, its key, and the packet as
// received, already descrambled. Also the body of every notice that carries a NAS.
struct KnownNasRecord {
    uint32_t reach[kReachSlots];
    char nasKey[kNasKeySize];  // NUL-padded, not necessarily terminated
    uint8_t packet[kDiscMaxPacket];
};

struct ClientMessage {
    int32_t type;
    int32_t clientId;                        // the client's process id
    uint8_t displayName[kDisplayNameBytes];  // REQ_REGISTER: UTF-16LE text
    char nasKey[kNasKeySize];                // tracked requests; REQ_WAKE: the MAC text
    uint8_t packet[kDiscMaxPacket];          // types 3, 4, 5, 7, 8: a plain packet
};

struct Notice {
    int32_t kind;
    int32_t code;
    KnownNasRecord record;  // zero in notices without a NAS
};

void EncodeClientMessage(const ClientMessage& message, uint8_t (&out)[kClientMessageSize]);
// False unless exactly kClientMessageSize bytes are given.
bool DecodeClientMessage(const uint8_t* data, size_t size, ClientMessage* out);

// `record` may be null: a notice without a NAS.
void EncodeNotice(int32_t kind, int32_t code, const KnownNasRecord* record,
                  uint8_t (&out)[kNoticeSize]);
bool DecodeNotice(const uint8_t* data, size_t size, Notice* out);

// The display name as the service reads it: the first 128 bytes up to a NUL unit, at most 63
// units kept.
std::u16string DisplayNameOf(const ClientMessage& message);
// Writes `name` (cut to 77 units so the NUL fits) with its NUL.
void SetDisplayName(ClientMessage* message, std::u16string_view name);

// A key field as text: up to its NUL or all 20 bytes.
std::string KeyText(const char (&key)[kNasKeySize]);
// Fills a key field from text, NUL-padded; false (field left empty) when longer than 20.
bool SetKeyText(char (&key)[kNasKeySize], std::string_view text);

}  // namespace tandrel
