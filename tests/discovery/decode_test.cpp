// Decoding hand-made packets: field placement, the edge cases of the format, hostile input.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "discovery/codec/disc_packet.h"
#include "tests/discovery/raw_packet.h"
#include "tests/discovery/sample_records.h"

namespace tandrel {
namespace {

using test::RawPacket;
using test::SetText;

// Feeds hand-made packets to the decoder and compares the resulting record as a whole. Each case
// pairs a packet with a function that sets only the fields it should change in a zeroed record, so
// a stray write to another field fails the test too. The decoder is given a record full of stale
// bytes and must return the number of items it walked. A second test covers packets and arguments
// that are refused outright.
struct DecodeCase {
    const char* name;
    RawPacket packet;
    int received;  // -1: the whole packet
    // Counts items walked, including those skipped for a bad length, an unknown class or an index
    // out of range. An item that does not fit is not counted: "carried text" needs 20 bytes, and
    // with a total of 56 only 12 remain after the first item, so the count stays 1.
    int expectedItems;
    std::function<void(DiscoveredNas&)> expect;  // applied to a zeroed record with command 2
};

TEST(DiscDecode, EdgeCases) {
    // With its NUL this is 33 bytes, exactly the size of hostName; host33 needs 34 and must be
    // skipped, not cut short.
    const std::string host32(32, 'h');
    const std::string host33(33, 'h');
    const DecodeCase cases[] = {
        {"header-only packet", RawPacket(1), -1, 0, [](DiscoveredNas& n) { n.command = 1; }},
        {"string of exactly the field size (33 with its NUL)", RawPacket().Str(5, 0, host32), -1, 1,
         [&](DiscoveredNas& n) { SetText(n.hostName, host32.c_str()); }},
        {"string one byte longer than the field is skipped",
         RawPacket().Str(5, 0, host33).Str(1, 0, "VN"), -1, 2,
         [](DiscoveredNas& n) { SetText(n.model, "VN"); }},
        {"field-size string without its NUL is skipped",
         RawPacket().Str(5, 0, host33, false).Str(1, 0, "VN"), -1, 2,
         [](DiscoveredNas& n) { SetText(n.model, "VN"); }},
        {"shorter string without its NUL is kept", RawPacket().Str(1, 0, "VN", false), -1, 1,
         [](DiscoveredNas& n) { SetText(n.model, "VN"); }},
        {"a later item of the same field replaces it whole",
         RawPacket().Str(5, 0, "long-name").Str(5, 0, "ab", false), -1, 2,
         [](DiscoveredNas& n) { SetText(n.hostName, "ab"); }},
        {"item running past the total length ends decoding",
         RawPacket().U32(3, 0, 7).Str(6, 0, "carried text").U32(10, 0, 9).SetTotal(36 + 8 + 12), -1,
         1, [](DiscoveredNas& n) { n.requestFlags = 7; }},
        {"item running past the received length ends decoding",
         RawPacket().U32(3, 0, 7).Str(6, 0, "carried text"), 36 + 8 + 8, 1,
         [](DiscoveredNas& n) { n.requestFlags = 7; }},
        {"class 1 with length 8 is skipped",
         RawPacket().Item(1, 2, 0, {0, 0, 0x1F, 0x90, 0, 0, 0x1F, 0x90}).U32(3, 0, 7), -1, 2,
         [](DiscoveredNas& n) { n.requestFlags = 7; }},
        {"class 1 with length 2 is skipped", RawPacket().Item(1, 3, 0, {1, 2}), -1, 1,
         [](DiscoveredNas&) {}},
        {"class 2 with length 3 is skipped", RawPacket().Item(2, 5, 0, {1, 2, 3}), -1, 1,
         [](DiscoveredNas&) {}},
        {"unknown class is skipped", RawPacket().Item(3, 1, 0, {1, 2, 3, 4}).U32(3, 0, 7), -1, 2,
         [](DiscoveredNas& n) { n.requestFlags = 7; }},
        {"address bytes travel reversed",
         RawPacket().Item(2, 5, 1, {10, 1, 168, 192}).Item(2, 1, 1, {4, 3, 2, 1}), -1, 2,
         [](DiscoveredNas& n) {
             // The first value byte is the last octet: 10, 1, 168, 192 reads as 192.168.1.10.
             n.interfaces[1].address5 = test::Ip("192.168.1.10");
             n.ipv4B = test::Ip("1.2.3.4");
         }},
        {"indexes beyond the arrays are ignored",
         RawPacket()
             .U32(5, 7, 0xFFFFFFFF)
             .U32(6, 16, 1)
             .U32(13, 16, 1)
             .U32(14, 16, 1)
             .Item(2, 6, 7, {1, 1, 1, 1})
             .Item(2, 1, 2, {1, 1, 1, 1})
             .Str(14, 7, "lan8")
             .Str(17, 16, "entry"),
         -1, 8, [](DiscoveredNas&) {}},
        {"counts are held to the array sizes", RawPacket().U32(1, 0, 0x03C8FFAA).U32(12, 0, 0x2005),
         -1, 2,
         [](DiscoveredNas& n) {
             // The four bytes of 0x03C8FFAA are, from the top, aggregation mode 3, interface count
             // 200, entry count 255 and summary byte 0xAA. The two counts are cut to 7 and 16 so
             // that later loops stay inside the arrays.
             n.summaryByte = 0xAA;
             n.entryCount = 16;     // 0xFF sent
             n.interfaceCount = 7;  // 0xC8 sent
             n.aggregationMode = 3;
             // In 0x2005 the low byte is the value 5 and the next byte is the list count, 32, held
             // to 16.
             n.value12 = 5;
             n.byteListCount = 16;  // 0x20 sent
         }},
        {"signed carried values",
         RawPacket().U32(9, 0, 0xFF).U32(23, 0, 0x80).U32(4, 0, 0xFFFFFEF6), -1, 3,
         [](DiscoveredNas& n) {
             // These two values are read as signed bytes, so 0xFF becomes -1 and 0x80 becomes
             // -128. The result code uses all 32 bits: 0xFFFFFEF6 is -266.
             n.value9 = -1;
             n.value23 = -128;
             n.resultCode = -266;
         }},
        {"web port and HTTPS share one item", RawPacket().U32(2, 0, 0x01001F90), -1, 1,
         [](DiscoveredNas& n) {
             // The low 24 bits of 0x01001F90 are the port, 0x1F90 = 8080, and the top byte is the
             // HTTPS setting.
             n.webPort = 8080;
             n.webHttps = 1;
         }},
        {"interface flags move back from the wire layout",
         RawPacket().U32(5, 2, 0x2ABCD321).Str(14, 2, "lagg1").Str(15, 2, "00:11:32:a1:b2:c3"), -1,
         3,
         [](DiscoveredNas& n) {
             // kind 1, number 2, mode8 3, mode10 0, linkState 2, value14 0xBCD, value26 0xA
             n.interfaces[2].flags = 0x321 | (0x2u << 12) | (0xBCDu << 14) | (0xAu << 26);
             SetText(n.interfaces[2].name, "lagg1");
             SetText(n.interfaces[2].mac, "00:11:32:a1:b2:c3");
         }},
        {"header-length byte is not trusted", RawPacket().Set(10, 200).U32(3, 0, 7), -1, 1,
         [](DiscoveredNas& n) { n.requestFlags = 7; }},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t>& bytes = c.packet.bytes();
        const size_t received = c.received < 0 ? bytes.size() : static_cast<size_t>(c.received);
        // Copying only the received bytes gives the buffer a hard end, so that a memory checker
        // can notice a read past it.
        const std::vector<uint8_t> exact(bytes.begin(),
                                         bytes.begin() + static_cast<long>(received));
        DiscoveredNas got;
        std::memset(&got, 0xA5, sizeof got);  // stale content must not survive
        EXPECT_EQ(disc_pkt_decode(exact.data(), exact.size(), &got), c.expectedItems);
        // Cases start from the same zeroed record. Command 2 comes from the packet header, and the
        // header-only case overrides it with 1.
        DiscoveredNas want{};
        want.command = 2;
        c.expect(want);
        EXPECT_TRUE(got == want);
    }
}

TEST(DiscDecode, RefusesWhatItCannotRead) {
    // Only the state byte says scrambled; the payload is readable as it stands. The refusal
    // therefore has to come from the state and not from garbled items.
    const std::vector<uint8_t> scrambled = RawPacket(2, kDiscStateScrambled).U32(3, 0, 7).bytes();
    DiscoveredNas n;
    EXPECT_EQ(disc_pkt_decode(scrambled.data(), scrambled.size(), &n), DISC_E_STATE);
    // Even when decoding is refused for its state, the caller must get a zeroed record, never
    // leftovers.
    EXPECT_TRUE(n == DiscoveredNas{});
    const std::vector<uint8_t> plain = RawPacket().bytes();
    // 35 bytes is one short of the header.
    EXPECT_EQ(disc_pkt_decode(plain.data(), 35, &n), DISC_E_INVAL);
    EXPECT_EQ(disc_pkt_decode(nullptr, 2048, &n), DISC_E_INVAL);
    EXPECT_EQ(disc_pkt_decode(plain.data(), plain.size(), nullptr), DISC_E_INVAL);
}

}  // namespace
}  // namespace tandrel
