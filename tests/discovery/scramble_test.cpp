// Payload scrambling: exact reversal, header effects, and the fixed wire form.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "discovery/codec/disc_packet.h"
#include "tests/discovery/raw_packet.h"

namespace tandrel {
namespace {

// A plain packet with `payload_len` random payload bytes (their meaning does not matter here).
std::vector<uint8_t> RandomPlain(std::mt19937& rng, int payload_len) {
    // RawPacket supplies the 36-byte header, with the check byte at 15 and the seed and key area
    // from 16 to 35 all zero.
    std::vector<uint8_t> p = test::RawPacket(2).bytes();
    for (int i = 0; i < payload_len; ++i) {
        p.push_back(static_cast<uint8_t>(rng()));
    }
    // The header's total covers header and payload, high byte first, so it is written once the
    // payload is in place. A payload of 2012 bytes makes 2048, stored as 8 and 0.
    p[8] = static_cast<uint8_t>(p.size() >> 8);
    p[9] = static_cast<uint8_t>(p.size());
    return p;
}

// Drops the 36 header bytes, so comparisons are not disturbed by the state, check byte, seed and
// key.
std::vector<uint8_t> Payload(const std::vector<uint8_t>& p) {
    return {p.begin() + 36, p.end()};
}

// Walks one packet per length through scramble, check and descramble. The generator has a fixed
// seed and also supplies the scrambling seed and key, so a failing length fails again with the
// same bytes.
TEST(DiscScramble, EveryPayloadLengthRoundTrips) {
    std::mt19937 rng(20240611);
    for (int len = 0; len <= kDiscMaxPayload; len += 4) {
        SCOPED_TRACE(len);
        const std::vector<uint8_t> plain = RandomPlain(rng, len);
        std::vector<uint8_t> p = plain;
        uint32_t key[4];
        for (uint32_t& k : key) {
            k = static_cast<uint32_t>(rng());
        }
        ASSERT_EQ(disc_pkt_scramble_with(p.data(), p.size(), static_cast<uint32_t>(rng()), key),
                  DISC_OK);
        EXPECT_EQ(p[kDiscOffState], kDiscStateScrambled);
        // An empty payload has nothing to alter, so a difference can be expected only from length
        // 4 upwards.
        if (len > 0) {
            EXPECT_NE(Payload(p), Payload(plain));
        }
        // The scrambled form must pass validation by itself, before descrambling rewrites it.
        ASSERT_EQ(disc_pkt_check(p.data(), p.size(), nullptr), DISC_OK);
        ASSERT_EQ(disc_pkt_descramble(p.data(), p.size()), DISC_OK);
        EXPECT_EQ(Payload(p), Payload(plain));
        // Compares bytes 0 to 14, which include the state byte, so descrambling must also restore
        // the plain state. The check byte at 15 is left out.
        EXPECT_EQ(0, std::memcmp(p.data(), plain.data(), 15));  // magic .. sequence number
        // Descrambling wipes the seed and key, bytes 16 to 35, back to the zeros of a plain
        // packet.
        EXPECT_EQ(std::vector<uint8_t>(p.begin() + 16, p.begin() + 36),
                  std::vector<uint8_t>(20, 0));
    }
}

// Scrambles two copies of the same plain packet through the call that picks its own seed and key,
// then restores both.
TEST(DiscScramble, FreshSeedsAndKeysRoundTrip) {
    std::mt19937 rng(7);
    for (const int len : {4, 8, 60, 64, 420, 1320, 2012}) {
        SCOPED_TRACE(len);
        const std::vector<uint8_t> plain = RandomPlain(rng, len);
        std::vector<uint8_t> first = plain;
        std::vector<uint8_t> second = plain;
        ASSERT_EQ(disc_pkt_scramble(first.data(), first.size()), DISC_OK);
        ASSERT_EQ(disc_pkt_scramble(second.data(), second.size()), DISC_OK);
        // Seed and key are drawn afresh for every packet.
        EXPECT_NE(std::vector<uint8_t>(first.begin() + 16, first.begin() + 36),
                  std::vector<uint8_t>(second.begin() + 16, second.begin() + 36));
        for (std::vector<uint8_t>* p : {&first, &second}) {
            ASSERT_EQ(disc_pkt_descramble(p->data(), p->size()), DISC_OK);
            EXPECT_EQ(Payload(*p), Payload(plain));
        }
    }
}

// The discovery service scrambles on several threads at once.
TEST(DiscScramble, ConcurrentScramblingRoundTrips) {
    // One counter per thread: each thread writes only its own element and the vector is not
    // resized meanwhile, so no lock is needed.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            std::mt19937 rng(static_cast<unsigned>(t));
            for (int i = 0; i < 300; ++i) {
                // Payload lengths cycle from 0 to 196 bytes (4 * 49), header-only packets
                // included.
                const std::vector<uint8_t> plain = RandomPlain(rng, 4 * (i % 50));
                std::vector<uint8_t> p = plain;
                if (disc_pkt_scramble(p.data(), p.size()) != DISC_OK ||
                    disc_pkt_descramble(p.data(), p.size()) != DISC_OK ||
                    Payload(p) != Payload(plain)) {
                    ++failures[static_cast<size_t>(t)];
                }
            }
        });
    }
    for (std::thread& th : threads) {
        // The counters may be read only after the joins, and destroying a thread that is still
        // joinable would end the program.
        th.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// With no payload, the effects on the header stand alone: bytes 0 to 10 and 12 to 14 keep their
// values, byte 11 takes the new state, and the seed and key follow from byte 16.
TEST(DiscScramble, HeaderOnlyPacketChangesOnlyStateSeedAndKey) {
    const std::vector<uint8_t> plain = test::RawPacket(1).bytes();
    std::vector<uint8_t> p = plain;
    const uint32_t key[4] = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};
    ASSERT_EQ(disc_pkt_scramble_with(p.data(), p.size(), 0xCAFEBABE, key), DISC_OK);
    ASSERT_EQ(p.size(), 36u);
    EXPECT_EQ(0, std::memcmp(p.data(), plain.data(), 11));
    EXPECT_EQ(p[11], kDiscStateScrambled);
    EXPECT_EQ(0, std::memcmp(p.data() + 12, plain.data() + 12, 3));
    // Seed and key words are stored high byte first: 0xCAFEBABE becomes CA FE BA BE, whatever the
    // host's byte order.
    const std::vector<uint8_t> seedAndKey = {0xCA, 0xFE, 0xBA, 0xBE, 0x11, 0x22, 0x33,
                                             0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA,
                                             0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(p.begin() + 16, p.end()), seedAndKey);
    EXPECT_EQ(disc_pkt_check(p.data(), p.size(), nullptr), DISC_OK);  // check byte is set
}

// The state byte decides whether there is work to do. A call on a packet already in the wanted
// state reports DISC_OK and leaves all its bytes as they were.
TEST(DiscScramble, EachDirectionIsANoOpOnItsOwnState) {
    std::mt19937 rng(3);
    std::vector<uint8_t> p = RandomPlain(rng, 100);
    const std::vector<uint8_t> plain = p;
    EXPECT_EQ(disc_pkt_descramble(p.data(), p.size()), DISC_OK);
    EXPECT_EQ(p, plain);
    ASSERT_EQ(disc_pkt_scramble(p.data(), p.size()), DISC_OK);
    const std::vector<uint8_t> scrambled = p;
    EXPECT_EQ(disc_pkt_scramble(p.data(), p.size()), DISC_OK);
    EXPECT_EQ(p, scrambled);
}

TEST(DiscScramble, FailedValidationLeavesPacketAlone) {
    std::mt19937 rng(5);
    std::vector<uint8_t> p = RandomPlain(rng, 64);
    ASSERT_EQ(disc_pkt_scramble(p.data(), p.size()), DISC_OK);
    // Inverting the check byte upsets the XOR over the packet while the payload stays intact, so
    // the refusal comes from the check alone.
    p[15] ^= 0xFF;
    const std::vector<uint8_t> corrupted = p;
    EXPECT_EQ(disc_pkt_descramble(p.data(), p.size()), DISC_E_CHECK);
    EXPECT_EQ(p, corrupted);

    std::vector<uint8_t> wrong = RandomPlain(rng, 64);
    wrong[0] = '#';
    const std::vector<uint8_t> before = wrong;
    EXPECT_EQ(disc_pkt_scramble(wrong.data(), wrong.size()), DISC_E_MAGIC);
    EXPECT_EQ(wrong, before);
    EXPECT_EQ(disc_pkt_scramble(nullptr, 0), DISC_E_INVAL);
    // At this point p is still scrambled and has a wrong check byte, yet the null key is what gets
    // reported.
    EXPECT_EQ(disc_pkt_scramble_with(p.data(), p.size(), 1, nullptr), DISC_E_INVAL);
}

// Pins the wire form: another program implementing docs/discovery-codec.md must produce exactly
// these bytes (the same vectors are printed there). A change here breaks every deployed peer.
TEST(DiscScramble, KnownAnswers) {
    const uint32_t key[4] = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

    std::vector<uint8_t> shortPacket = test::RawPacket(2).bytes();
    for (int i = 0; i < 40; ++i) {
        shortPacket.push_back(static_cast<uint8_t>(i));
    }
    // 36 + 40 = 76 bytes, or 0x4C. The high length byte is already zero, so only the low one is
    // set.
    shortPacket[9] = static_cast<uint8_t>(shortPacket.size());
    ASSERT_EQ(disc_pkt_scramble_with(shortPacket.data(), shortPacket.size(), 0x2468ACE0, key),
              DISC_OK);
    // The first 36 bytes are the header with its new state, check byte, seed and key; the 40
    // scrambled payload bytes start at 0xdc, 0x7c.
    const std::vector<uint8_t> expected = {
        0x40, 0x56, 0x65, 0x6c, 0x4d, 0x6f, 0x72, 0x61, 0x00, 0x4c, 0x24, 0x02, 0x02,
        0x00, 0x00, 0x0d, 0x24, 0x68, 0xac, 0xe0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab,
        0xcd, 0xef, 0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10, 0xdc, 0x7c, 0x06,
        0x49, 0x0e, 0x11, 0x50, 0x45, 0xef, 0x46, 0x3c, 0x37, 0xb9, 0xf2, 0xb9, 0xce,
        0x5a, 0x23, 0x31, 0xba, 0x91, 0xbc, 0x38, 0x00, 0x2b, 0xe5, 0xb2, 0xde, 0x0a,
        0x89, 0xe3, 0x7d, 0xd1, 0x9f, 0x83, 0x8d, 0x37, 0x45, 0xf7, 0xad,
    };
    EXPECT_EQ(shortPacket, expected);

    // Every block boundary of stages A and B and the longest walks of stage C.
    std::vector<uint8_t> longPacket = test::RawPacket(2).SetTotal(kDiscMaxPacket).bytes();
    // Gives 3, 10, 17 and so on. As 7 and 256 share no factor, all 256 byte values occur before
    // the pattern repeats. The total was set beforehand, so exactly kDiscMaxPayload bytes must be
    // appended.
    for (int i = 0; i < kDiscMaxPayload; ++i) {
        longPacket.push_back(static_cast<uint8_t>((i * 7 + 3) % 256));
    }
    ASSERT_EQ(disc_pkt_scramble_with(longPacket.data(), longPacket.size(), 0x13579BDF, key),
              DISC_OK);
    // 32-bit FNV-1a over the payload alone: XOR the byte in, then multiply, with unsigned
    // wraparound. One number stands in for a listing of the whole payload.
    uint32_t fnv = 2166136261u;
    for (uint8_t b : Payload(longPacket)) {
        fnv = (fnv ^ b) * 16777619u;
    }
    EXPECT_EQ(fnv, 0x8b18ddb1u);
}

}  // namespace
}  // namespace tandrel
