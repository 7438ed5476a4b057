// Validation of received packets, in the order the checks apply.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "discovery/codec/disc_packet.h"
#include "tests/discovery/raw_packet.h"

namespace tandrel {
namespace {

using test::RawPacket;

// Checks the validation that a received packet must pass before anything else reads it. Each table
// row makes a fresh valid packet, usually damages one field, and states which error must come
// back. Where several checks could object, the other fields are kept valid so that the result
// points to a single rule; the last two rows break two fields on purpose to pin down the order.
// The undamaged plain packet is 52 bytes long: the header and two 8-byte items.
std::vector<uint8_t> Plain() {
    return RawPacket(2).U32(1, 0, 0x00020001).Str(5, 0, "nas").bytes();
}

std::vector<uint8_t> Scrambled() {
    std::vector<uint8_t> p = Plain();
    const uint32_t key[4] = {1, 2, 3, 4};
    // The third argument and the key are fixed so that each row starts from the same scrambled
    // bytes. EXPECT is used because ASSERT macros cannot return from a function that yields a
    // value.
    EXPECT_EQ(disc_pkt_scramble_with(p.data(), p.size(), 99, key), DISC_OK);
    return p;
}

void SetTotal(std::vector<uint8_t>& p, int total) {
    // The total length is stored high byte first: 2052 becomes 8 and 4.
    p[8] = static_cast<uint8_t>(total >> 8);
    p[9] = static_cast<uint8_t>(total);
}

TEST(DiscCheck, ValidationTable) {
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> make;
        int received;  // -1: the whole vector
        int expected;
    };
    const Case cases[] = {
        {"plain packet", Plain, -1, DISC_OK},
        {"scrambled packet", Scrambled, -1, DISC_OK},
        {"received more than stated",
         [] {
             auto p = Plain();
             // Bytes after the stated total are allowed; the total reported must still be 52, not
             // 2048.
             p.resize(2048);
             return p;
         },
         -1, DISC_OK},
        {"header-only packet", [] { return RawPacket(1).bytes(); }, -1, DISC_OK},
        {"fewer bytes than a header", Plain, 35, DISC_E_INVAL},
        {"nothing received", Plain, 0, DISC_E_INVAL},
        {"magic differs",
         [] {
             auto p = Plain();
             p[3] = 'v';
             return p;
         },
         -1, DISC_E_MAGIC},
        {"state 0",
         [] {
             auto p = Plain();
             p[11] = 0;
             return p;
         },
         -1, DISC_E_STATE},
        {"state 3",
         [] {
             auto p = Plain();
             p[11] = 3;
             return p;
         },
         -1, DISC_E_STATE},
        {"command 6",
         [] {
             auto p = Plain();
             p[12] = 6;
             return p;
         },
         -1, DISC_E_COMMAND},
        {"scrambled, check byte wrong",
         [] {
             auto p = Scrambled();
             // Flipping one bit guarantees a wrong check byte whatever its value was.
             p[15] ^= 1;
             return p;
         },
         -1, DISC_E_CHECK},
        {"scrambled, payload byte flipped",
         [] {
             auto p = Scrambled();
             // Byte 40 is the first value byte of the first item, so the check has to cover the
             // payload as well.
             p[40] ^= 0x80;
             return p;
         },
         -1, DISC_E_CHECK},
        {"plain, check byte not used",
         [] {
             auto p = Plain();
             p[15] = 0x5A;
             return p;
         },
         -1, DISC_OK},
        {"total length zero",
         [] {
             auto p = Plain();
             // Zero is reported as a check error, unlike the other bad lengths, which give
             // DISC_E_INVAL.
             SetTotal(p, 0);
             return p;
         },
         -1, DISC_E_CHECK},
        {"total length below the header",
         [] {
             auto p = Plain();
             SetTotal(p, 32);
             return p;
         },
         -1, DISC_E_INVAL},
        {"total length not a multiple of 4",
         [] {
             auto p = Plain();
             // 46 lies between the header size and the 52 bytes received, so only the
             // multiple-of-4 rule can refuse it.
             SetTotal(p, 46);
             return p;
         },
         -1, DISC_E_INVAL},
        {"total length above 2048",
         [] {
             auto p = Plain();
             // Enough bytes arrive to cover 2052, which is also a multiple of 4; that leaves the
             // upper limit as the only reason to refuse.
             p.resize(2100);
             SetTotal(p, 2052);
             return p;
         },
         -1, DISC_E_INVAL},
        {"total length beyond what arrived", Plain, 44, DISC_E_INVAL},
        // Order: the magic is looked at before the state, the state before the command.
        {"bad magic and bad state",
         [] {
             auto p = Plain();
             p[0] = 0;
             p[11] = 9;
             return p;
         },
         -1, DISC_E_MAGIC},
        {"bad state and bad command",
         [] {
             auto p = Plain();
             p[11] = 9;
             p[12] = 9;
             return p;
         },
         -1, DISC_E_STATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> p = c.make();
        const size_t received = c.received < 0 ? p.size() : static_cast<size_t>(c.received);
        // A buffer of exactly the received size, so any read beyond it is caught.
        std::vector<uint8_t> exact(p.begin(), p.begin() + static_cast<long>(received));
        // The -1 shows whether the output was written: a refused packet must leave it untouched.
        int total = -1;
        EXPECT_EQ(disc_pkt_check(exact.data(), received, &total), c.expected);
        if (c.expected == DISC_OK) {
            EXPECT_EQ(total, (p[8] << 8) | p[9]);
        } else {
            EXPECT_EQ(total, -1);
        }
    }
    EXPECT_EQ(disc_pkt_check(nullptr, 2048, nullptr), DISC_E_INVAL);
}

}  // namespace
}  // namespace tandrel
