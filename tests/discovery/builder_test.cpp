// Packet builder: start, append, growth, ownership.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "discovery/codec/disc_packet.h"
#include "tests/discovery/raw_packet.h"

namespace tandrel {
namespace {

// Exercises building a packet: starting it, appending items, and freeing or adopting its buffer.
// The tests pass the address of a packet pointer; null asks for a buffer that the builder
// allocates and grows, while non-null hands over the caller's own fixed buffer. Bit 0 of byte 13
// records which of the two it is, and both freeing and adopting depend on it. A packet is a
// 36-byte header followed by items, each a 4-byte head and a value padded to a multiple of 4, so
// the expected lengths are sums of those sizes.
TEST(DiscBuilder, InitRefusesBadArguments) {
    struct Case {
        const char* name;
        bool callerBuffer;
        int capacity;
        int command;
        int expected;
    };
    const Case cases[] = {
        {"capacity above 2048", false, 2049, 2, DISC_E_INVAL},
        {"negative capacity", true, -4, 2, DISC_E_INVAL},
        {"command above 5", false, 512, 6, DISC_E_INVAL},
        {"caller buffer of 36", true, 36, 2, DISC_E_SHORTBUF},
        {"caller buffer of 39 rounds to 36", true, 39, 2, DISC_E_SHORTBUF},
        {"smallest caller buffer", true, 40, 2, DISC_OK},
        {"builder, capacity 0", false, 0, 0, DISC_OK},
        {"builder, full size", false, 2048, 5, DISC_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t storage[64] = {};
        uint8_t* pkt = c.callerBuffer ? storage : nullptr;
        EXPECT_EQ(disc_pkt_init(&pkt, c.capacity, c.command), c.expected);
        if (c.expected == DISC_OK) {
            ASSERT_NE(pkt, nullptr);
            // The magic is exactly eight characters, so the literal's own NUL is not part of the
            // comparison.
            EXPECT_EQ(0, std::memcmp(pkt, "@VelMora", 8));
            EXPECT_EQ(disc_pkt_total_length(pkt), 36);
            EXPECT_EQ(pkt[10], 36);
            EXPECT_EQ(pkt[11], kDiscStatePlain);
            EXPECT_EQ(pkt[12], c.command);
            EXPECT_EQ(pkt[13], c.callerBuffer ? 0 : 1);
        }
        // Freeing is tried after refused starts too. A null pointer gives DISC_OK, while the
        // caller's storage is refused because its flag bit 0 is clear.
        EXPECT_EQ(disc_pkt_free(&pkt), c.callerBuffer ? DISC_E_NOMEM : DISC_OK);
    }
}

TEST(DiscBuilder, AppendRefusesBadArguments) {
    uint8_t* pkt = nullptr;
    ASSERT_EQ(disc_pkt_init(&pkt, 512, 2), DISC_OK);
    uint8_t* nothing = nullptr;
    EXPECT_EQ(disc_pkt_add_item(&nothing, 1, 1, 0, 4, nullptr), DISC_E_INVAL);
    EXPECT_EQ(disc_pkt_add_item(nullptr, 1, 1, 0, 4, nullptr), DISC_E_INVAL);
    // A length of 253 would still fit the one-byte length field, yet it is refused. The index of
    // 256 on the next line does not fit its single byte.
    EXPECT_EQ(disc_pkt_add_item(&pkt, 1, 1, 0, 253, nullptr), DISC_E_INVAL);
    EXPECT_EQ(disc_pkt_add_item(&pkt, 1, 1, 256, 4, nullptr), DISC_E_INVAL);
    EXPECT_EQ(disc_pkt_add_string(&pkt, 5, 0, nullptr), DISC_E_INVAL);
    const std::string tooLong(252, 'x');  // 253 bytes with its NUL
    EXPECT_EQ(disc_pkt_add_string(&pkt, 5, 0, tooLong.c_str()), DISC_E_INVAL);
    // None of the refused appends may have advanced the length, so only the header is counted.
    EXPECT_EQ(disc_pkt_total_length(pkt), 36);
    EXPECT_EQ(disc_pkt_free(&pkt), DISC_OK);
    EXPECT_EQ(pkt, nullptr);
    // The first free set pkt to null, which makes a second free a harmless DISC_OK.
    EXPECT_EQ(disc_pkt_free(&pkt), DISC_OK);
}

TEST(DiscBuilder, ItemsArePaddedAndZeroFilled) {
    // The 0xEE fill makes stale bytes visible: the zeros expected in the padding can only be there
    // if the append wrote them.
    std::vector<uint8_t> storage(128, 0xEE);
    uint8_t* pkt = storage.data();
    ASSERT_EQ(disc_pkt_init(&pkt, 128, 2), DISC_OK);
    ASSERT_EQ(disc_pkt_add_string(&pkt, 5, 0, "nas"), DISC_OK);     // 4 + 4
    ASSERT_EQ(disc_pkt_add_string(&pkt, 1, 0, "VN-42"), DISC_OK);   // 4 + 8
    ASSERT_EQ(disc_pkt_add_u32(&pkt, 2, 3, 0x01020304u), DISC_OK);  // 4 + 4
    ASSERT_EQ(disc_pkt_total_length(pkt), 36 + 8 + 12 + 8);
    // Items start right after the 36-byte header. The length byte leaves padding out: "VN-42" with
    // its NUL is stored as 6 but occupies 8 bytes.
    const std::vector<uint8_t> items(storage.begin() + 36, storage.begin() + 64);
    const std::vector<uint8_t> expected = {
        4, 5, 0, 4, 'n', 'a', 's', 0,                  //
        4, 1, 0, 6, 'V', 'N', '-', '4', '2', 0, 0, 0,  // padding zeroed
        1, 2, 3, 4, 1,   2,   3,   4,                  //
    };
    EXPECT_EQ(items, expected);
}

TEST(DiscBuilder, FullCallerBufferLeavesPacketUnchanged) {
    for (const bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        // After the header and one 8-byte item, 44 of the 52 bytes are used. A second such item
        // would end exactly at 52 and is still refused, because two spare bytes are needed as
        // well.
        uint8_t storage[52] = {};
        uint8_t* pkt = storage;
        ASSERT_EQ(disc_pkt_init(&pkt, sizeof storage, 2), DISC_OK);
        ASSERT_EQ(disc_pkt_add_u32(&pkt, 1, 0, 7), DISC_OK);
        if (scrambled) {
            ASSERT_EQ(disc_pkt_scramble(pkt, sizeof storage), DISC_OK);
        }
        uint8_t before[sizeof storage];
        std::memcpy(before, storage, sizeof storage);
        // In the scrambled pass the refusal must also leave the packet scrambled, although a
        // successful append would have descrambled it.
        EXPECT_EQ(disc_pkt_add_u32(&pkt, 2, 0, 8), DISC_E_NOSPACE);
        EXPECT_EQ(0, std::memcmp(before, storage, sizeof storage));
        EXPECT_EQ(pkt, storage);
    }
}

TEST(DiscBuilder, BuilderGrowsUpTo2048AndNoFurther) {
    uint8_t* pkt = nullptr;
    ASSERT_EQ(disc_pkt_init(&pkt, 0, 2), DISC_OK);
    // With its NUL the text takes 201 bytes, padded to 204, plus the 4-byte item head: 208 in the
    // packet.
    const std::string text(200, 'a');
    int appended = 0;
    int rc = DISC_OK;
    // Nine items bring the packet to 1908 bytes; a tenth would need 2116, so the loop ends there.
    while ((rc = disc_pkt_add_string(&pkt, 6, 0, text.c_str())) == DISC_OK) {
        ++appended;
        ASSERT_EQ(disc_pkt_total_length(pkt), 36 + appended * 208);
    }
    EXPECT_EQ(rc, DISC_E_NOSPACE);
    // 2048 bytes hold the header, nine 208-byte items and the two spare-capacity bytes.
    EXPECT_EQ(appended, 9);
    // A refused append leaves the packet usable: an 8-byte item still fits and brings the total to
    // 1916.
    EXPECT_EQ(disc_pkt_add_u32(&pkt, 1, 0, 1), DISC_OK);
    int total = 0;
    EXPECT_EQ(disc_pkt_check(pkt, 2048, &total), DISC_OK);
    EXPECT_EQ(total, 36 + 9 * 208 + 8);
    EXPECT_EQ(disc_pkt_free(&pkt), DISC_OK);
}

TEST(DiscBuilder, AppendingToScrambledPacketDescramblesFirst) {
    uint8_t* pkt = nullptr;
    ASSERT_EQ(disc_pkt_init(&pkt, 512, 2), DISC_OK);
    ASSERT_EQ(disc_pkt_add_string(&pkt, 5, 0, "velmora-nas"), DISC_OK);
    ASSERT_EQ(disc_pkt_scramble(pkt, 512), DISC_OK);
    ASSERT_EQ(pkt[kDiscOffState], kDiscStateScrambled);
    ASSERT_EQ(disc_pkt_add_string(&pkt, 1, 0, "VN-4200"), DISC_OK);
    EXPECT_EQ(pkt[kDiscOffState], kDiscStatePlain);
    DiscoveredNas nas;
    EXPECT_EQ(disc_pkt_decode(pkt, 512, &nas), 2);
    EXPECT_STREQ(nas.hostName, "velmora-nas");
    EXPECT_STREQ(nas.model, "VN-4200");
    EXPECT_EQ(disc_pkt_free(&pkt), DISC_OK);
}

TEST(DiscBuilder, ReceivedPacketCanBeAdoptedAndExtended) {
    // A copy of a packet its sender built in a builder buffer: flag bit 0 travels along.
    std::vector<uint8_t> received = test::RawPacket(3).Str(9, 0, "share").Set(13, 1).bytes();
    // The extra room is what makes adoption possible. The packet's own length stays as its header
    // states it.
    received.resize(kDiscMaxPacket, 0);
    uint8_t* pkt = received.data();
    ASSERT_EQ(disc_pkt_adopt(pkt, received.size()), DISC_OK);
    // Adoption must clear the sender's bit, otherwise the free below would treat the vector's
    // memory as a builder buffer.
    EXPECT_EQ(pkt[kDiscOffFlags], 0);
    ASSERT_EQ(disc_pkt_add_string(&pkt, 20, 0, "192.168.1.20"), DISC_OK);
    EXPECT_EQ(pkt, received.data());
    EXPECT_EQ(disc_pkt_free(&pkt), DISC_E_NOMEM);  // still the caller's buffer
    DiscoveredNas nas;
    EXPECT_EQ(disc_pkt_decode(pkt, received.size(), &nas), 2);
    EXPECT_STREQ(nas.param9, "share");
    EXPECT_STREQ(nas.requesterIp, "192.168.1.20");

    // Here the buffer ends with the packet, 36 + 12 = 48 bytes, which leaves no spare capacity, so
    // adoption is refused.
    std::vector<uint8_t> exact = test::RawPacket(3).Str(9, 0, "share").bytes();
    EXPECT_EQ(disc_pkt_adopt(exact.data(), exact.size()), DISC_E_NOSPACE);
}

}  // namespace
}  // namespace tandrel
