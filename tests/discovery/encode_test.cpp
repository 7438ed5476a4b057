// Encoding records: item order per command, preconditions, wire forms, round trips.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "discovery/codec/disc_packet.h"
#include "tests/discovery/random_record.h"
#include "tests/discovery/raw_packet.h"
#include "tests/discovery/sample_records.h"

namespace tandrel {
namespace {

using test::ItemId;
using test::SetText;

// Every field set, so that each optional item is sent; entry 1 and interface 1 are left out by
// rule (zero entry value, interface kind 3).
DiscoveredNas Full(uint8_t command) {
    DiscoveredNas n{};
    n.command = command;
    n.summaryByte = 1;
    n.entryCount = 3;
    n.interfaceCount = 3;
    n.aggregationMode = 2;
    n.webHttps = 1;
    // One non-zero half of a pair is enough for its item to be sent, as the 1,7 and 1,8 entries of
    // kHead show.
    n.pair7[1] = 1;
    n.pair8[0] = 1;
    n.value9 = 1;
    n.value12 = 1;
    // The count alone decides how many list items go out; both listed bytes are zero and are still
    // expected.
    n.byteListCount = 2;
    n.value11 = 1;
    n.value23 = 1;
    n.webPort = 443;
    n.requestFlags = 4;
    n.value10 = 1;
    n.resultCode = -261;
    for (int i = 0; i < 3; ++i) {
        // Entry 1 keeps its text but has a zero value, which is enough to leave out its three
        // items.
        n.entries[i].entryValue = i == 1 ? 0 : 5;
        SetText(n.entries[i].entryText, "entry");
    }
    n.interfaces[0].flags = test::IfFlags(0, 0, 1);
    // Only addresses 2 and 5 are set here, so that the expected order shows zero addresses being
    // dropped. Interface 2 sets all five.
    n.interfaces[0].address2 = test::Ip("10.0.0.2");
    n.interfaces[0].address5 = test::Ip("10.0.0.5");
    // The address proves that kind 3 suppresses the whole interface, not just its empty parts.
    n.interfaces[1].flags = test::IfFlags(3, 0, 1);
    n.interfaces[1].address5 = test::Ip("10.0.1.5");
    n.interfaces[2].flags = test::IfFlags(1, 0, 1);
    for (DiscIpv4* a :
         {&n.interfaces[2].address2, &n.interfaces[2].address3, &n.interfaces[2].address4,
          &n.interfaces[2].address5, &n.interfaces[2].address6}) {
        *a = test::Ip("10.0.2.1");
    }
    n.ipv4A = test::Ip("1.1.1.1");
    n.ipv4B = test::Ip("2.2.2.2");
    for (char* t : {n.model, n.nasKey, n.text4, n.text3, n.hostName, n.text6, n.text8, n.text7,
                    n.param9, n.param10, n.param11, n.text12, n.text16, n.text21, n.text18,
                    n.text19, n.requesterIp, n.text22}) {
        // One character is enough to make a text non-empty; the zeroed record supplies the
        // terminator.
        t[0] = 'x';
    }
    return n;
}

std::vector<ItemId> Encoded(const DiscoveredNas& n) {
    uint8_t* pkt = nullptr;
    std::vector<ItemId> ids;
    EXPECT_GT(disc_pkt_encode(&pkt, 2048, &n), 0);
    // A failed encode may leave no packet to read, and the EXPECT above does not stop the
    // function.
    if (pkt != nullptr) {
        ids = test::ItemIds(pkt);
    }
    disc_pkt_free(&pkt);
    return ids;
}

// Each triple is class, type and index. Items 4,2 and 1,1 go out even for a zero record; the
// others depend on their values.
const std::vector<ItemId> kHead = {{4, 2, 0},  {1, 1, 0},  {1, 7, 0},  {1, 8, 0},  {1, 9, 0},
                                   {1, 23, 0}, {1, 12, 0}, {1, 13, 0}, {1, 13, 1}, {1, 11, 0}};
// Sent by announce and reply only. Entries 0 and 2 each contribute three items, and the gap at
// index 1 is the entry with a zero value.
const std::vector<ItemId> kNasDescription = {{1, 14, 0}, {1, 6, 0},  {4, 17, 0}, {1, 14, 2},
                                             {1, 6, 2},  {4, 17, 2}, {4, 1, 0},  {4, 4, 0},
                                             {4, 18, 0}, {1, 10, 0}, {4, 19, 0}, {4, 22, 0}};
// Ends announce, reply, request and search alike. Interface texts 13 to 15 are sent even when
// empty, while zero addresses are omitted, so interface 0 has fewer items than interface 2.
const std::vector<ItemId> kTail = {
    {4, 16, 0}, {4, 21, 0},                                                  //
    {1, 5, 0},  {2, 2, 0},  {2, 5, 0},  {4, 13, 0}, {4, 14, 0}, {4, 15, 0},  //
    {1, 5, 2},  {2, 2, 2},  {2, 3, 2},  {2, 4, 2},  {2, 5, 2},  {2, 6, 2},
    {4, 13, 2}, {4, 14, 2}, {4, 15, 2},  //
    {2, 1, 0},  {2, 1, 1},               //
    {4, 12, 0}, {4, 3, 0},  {4, 5, 0},  {4, 6, 0},  {4, 8, 0},  {4, 7, 0}};

std::vector<ItemId> Join(std::initializer_list<std::vector<ItemId>> parts) {
    std::vector<ItemId> all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

TEST(DiscEncode, ItemOrderPerCommand) {
    DiscoveredNas bare{};
    bare.command = DISC_LEAVE;
    DiscoveredNas keyOnly = bare;
    // For these three fields a negative value means absent, while zero is a real value and is
    // sent. The two leave cases differ only in this.
    keyOnly.value9 = keyOnly.value12 = keyOnly.value23 = -1;
    struct Case {
        const char* name;
        DiscoveredNas record;
        std::vector<ItemId> expected;
    };
    const Case cases[] = {
        {"announce", Full(DISC_ANNOUNCE), Join({kHead, {{1, 2, 0}}, kNasDescription, kTail})},
        {"reply", Full(DISC_REPLY),
         Join({kHead, {{1, 2, 0}, {1, 3, 0}, {1, 4, 0}}, kNasDescription, kTail})},
        {"request", Full(DISC_REQUEST),
         Join({kHead, {{1, 3, 0}, {4, 9, 0}, {4, 10, 0}, {4, 11, 0}, {4, 20, 0}}, kTail})},
        {"search", Full(DISC_SEARCH), Join({kHead, kTail})},
        {"leave, zero record: zero carried values are sent",
         bare,
         {{4, 2, 0}, {1, 1, 0}, {1, 9, 0}, {1, 23, 0}, {1, 12, 0}}},
        {"leave, key only", keyOnly, {{4, 2, 0}, {1, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing whole vectors catches a missing, extra or misplaced item.
        EXPECT_EQ(Encoded(c.record), c.expected);
    }
}

TEST(DiscEncode, RefusesRecordsItCannotSend) {
    struct Case {
        const char* name;
        void (*change)(DiscoveredNas&);
        int capacity;
        int expected;
    };
    const Case cases[] = {
        {"17 entries", [](DiscoveredNas& n) { n.entryCount = 17; }, 2048, DISC_E_INVAL},
        {"8 interfaces", [](DiscoveredNas& n) { n.interfaceCount = 8; }, 2048, DISC_E_INVAL},
        {"17 list bytes", [](DiscoveredNas& n) { n.byteListCount = 17; }, 2048, DISC_E_INVAL},
        {"request without flags",
         [](DiscoveredNas& n) {
             // The base record is an announce, so the command has to change as well for the rule
             // about request flags to apply.
             n.command = DISC_REQUEST;
             n.requestFlags = 0;
         },
         2048, DISC_E_INVAL},
        {"command 6", [](DiscoveredNas& n) { n.command = 6; }, 2048, DISC_E_INVAL},
        {"negative capacity", [](DiscoveredNas&) {}, -1, DISC_E_INVAL},
        {"text filling its field without a terminator",
         [](DiscoveredNas& n) { std::memset(n.model, 'm', sizeof n.model); }, 2048, DISC_E_TOOBIG},
        {"more than 2048 bytes",
         [](DiscoveredNas& n) {
             n.entryCount = 16;
             for (DiscEntry& e : n.entries) {
                 // An entry with a zero value would be skipped and add nothing to the size.
                 e.entryValue = 1;
                 // Leaving the last byte alone keeps the terminator; otherwise the case would end
                 // in DISC_E_TOOBIG instead of running out of space.
                 std::memset(e.entryText, 'e', sizeof e.entryText - 1);
             }
             for (char* t : {n.text6, n.text12, n.text18, n.text19}) {
                 // 63 characters and a NUL make a 68-byte item, so these four texts take 272
                 // bytes.
                 std::memset(t, 't', 63);
             }
             n.interfaceCount = 7;
             for (NasInterface& i : n.interfaces) {
                 // Every non-zero address costs an 8-byte item, up to 40 bytes per interface and
                 // 280 for all seven.
                 i.address2 = i.address3 = i.address4 = i.address5 = i.address6 = 1;
                 std::memset(i.mac, 'm', sizeof i.mac - 1);
             }
         },
         2048, DISC_E_NOSPACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscoveredNas n = test::TypicalAnnounce();
        c.change(n);
        uint8_t* pkt = nullptr;
        EXPECT_EQ(disc_pkt_encode(&pkt, c.capacity, &n), c.expected);
        // An encode that fails midway may leave a partly built packet behind; if it does, its
        // length must still respect the limit.
        if (pkt != nullptr) {
            EXPECT_LE(disc_pkt_total_length(pkt), kDiscMaxPacket);
        }
        disc_pkt_free(&pkt);
    }
    uint8_t* pkt = nullptr;
    EXPECT_EQ(disc_pkt_encode(&pkt, 2048, nullptr), DISC_E_INVAL);
}

// Finds the value of the first item with this class, type and index in a plain packet.
std::vector<uint8_t> ValueOf(const uint8_t* pkt, ItemId id) {
    const size_t total = (size_t{pkt[8]} << 8) | pkt[9];
    // Steps from item to item by the padded size: a value of 6 bytes takes 8, so the next item is
    // 12 bytes on. The packet must be well formed and plain, as the encoder leaves it.
    for (size_t at = 36; at + 4 <= total; at += 4 + ((pkt[at + 3] + 3u) & ~3u)) {
        if (ItemId{pkt[at], pkt[at + 1], pkt[at + 2]} == id) {
            return {pkt + at + 4, pkt + at + 4 + pkt[at + 3]};
        }
    }
    // An empty result stands for an item that was not sent, which is how the table below expresses
    // absence.
    return {};
}

TEST(DiscEncode, WireForms) {
    struct Case {
        const char* name;
        void (*change)(DiscoveredNas&);
        ItemId item;
        std::vector<uint8_t> value;
    };
    const Case cases[] = {
        {"address octets reversed",
         [](DiscoveredNas& n) { n.interfaces[0].address5 = test::Ip("192.168.1.10"); },
         {2, 5, 0},
         {10, 1, 168, 192}},
        {"flags: kind and number stay, linkState moves to bits 28-29",
         [](DiscoveredNas& n) { n.interfaces[0].flags = test::IfFlags(2, 5, 3); },
         {1, 5, 0},
         {0x30, 0x00, 0x00, 0x52}},
        {"flags: mode8, mode10, value14 and value26 move down by two",
         [](DiscoveredNas& n) {
             // In memory value14 starts at bit 14 and value26 at bit 26; on the wire they start at
             // bits 12 and 24, which frees bits 28-29 for linkState. The modes keep their places
             // as 0x900, so the wire word is 0x09ABC900.
             n.interfaces[0].flags = (1u << 8) | (2u << 10) | (0xABCu << 14) | (0x9u << 26);
         },
         {1, 5, 0},
         {0x09, 0xAB, 0xC9, 0x00}},
        {"flags: unused memory bits are not sent",
         [](DiscoveredNas& n) { n.interfaces[0].flags = 0xC0000000u; },
         {1, 5, 0},
         {0, 0, 0, 0}},
        {"web port keeps 24 bits under the HTTPS byte",
         [](DiscoveredNas& n) {
             // Only 0x345678 of the port survives, because the top byte of the item carries the
             // HTTPS setting.
             n.webPort = 0x12345678;
             n.webHttps = 1;
         },
         {1, 2, 0},
         {0x01, 0x34, 0x56, 0x78}},
        {"interface kind 3 is not sent",
         [](DiscoveredNas& n) { n.interfaces[0].flags = test::IfFlags(3, 0, 1); },
         {1, 5, 0},
         {}},
        {"interface kind 3 still counts",
         [](DiscoveredNas& n) { n.interfaces[0].flags = 3; },
         {1, 1, 0},
         {0, 2, 3, 1}},
        {"negative carried value is not sent",
         [](DiscoveredNas& n) { n.value9 = -3; },
         {1, 9, 0},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These counts explain the expected 1,1 value 0, 2, 3, 1: aggregation mode, interfaces,
        // entries, summary byte.
        DiscoveredNas n = test::TypicalAnnounce();  // two interfaces, three entries
        c.change(n);
        uint8_t* pkt = nullptr;
        ASSERT_GT(disc_pkt_encode(&pkt, 2048, &n), 0);
        EXPECT_EQ(ValueOf(pkt, c.item), c.value);
        disc_pkt_free(&pkt);
    }
}

TEST(DiscRoundTrip, RandomRecordsSurviveEncodeScrambleCheckDescrambleDecode) {
    // The fixed seed makes a failing record number reproducible from run to run.
    std::mt19937 rng(424242);
    int roundTrips = 0;
    int tooBig = 0;
    for (int i = 0; i < 3000; ++i) {
        // Each command comes up 500 times. Since i % 6 and i % 2 share parity, commands 0, 2 and 4
        // get builder buffers and 1, 3 and 5 get caller buffers.
        const auto command = static_cast<uint8_t>(i % 6);
        const DiscoveredNas record = test::RandomRecord(rng, command);
        // Alternate builder buffers and caller buffers.
        uint8_t storage[kDiscMaxPacket];
        uint8_t* pkt = i % 2 == 0 ? nullptr : storage;
        const int total = disc_pkt_encode(&pkt, kDiscMaxPacket, &record);
        // A random record may legitimately be too large, so this is counted and skipped; any other
        // error fails the assertion below.
        if (total == DISC_E_NOSPACE) {
            ++tooBig;
            disc_pkt_free(&pkt);
            continue;
        }
        ASSERT_GT(total, 0) << "record " << i;
        ASSERT_EQ(disc_pkt_scramble(pkt, static_cast<size_t>(total)), DISC_OK);
        // What a receiver holds: exactly the bytes that arrived.
        std::vector<uint8_t> received(pkt, pkt + total);
        // The bytes must be copied out before this call, since it releases a builder buffer. For
        // the caller's storage it only returns an error, which is ignored here.
        disc_pkt_free(&pkt);
        int checked = 0;
        ASSERT_EQ(disc_pkt_check(received.data(), received.size(), &checked), DISC_OK);
        ASSERT_EQ(checked, total);
        ASSERT_EQ(disc_pkt_descramble(received.data(), received.size()), DISC_OK);
        DiscoveredNas decoded;
        ASSERT_GT(disc_pkt_decode(received.data(), received.size(), &decoded), 0);
        // Equality holds only for records the wire form can carry in full. A generator that
        // produced an interface of kind 3 or a port above 24 bits would fail here without any
        // codec error.
        ASSERT_TRUE(decoded == record) << "record " << i << ", command " << int{command};
        ++roundTrips;
    }
    // Guards against a generator whose records mostly overflow: at most 499 of the 3000 may be
    // skipped.
    EXPECT_GT(roundTrips, 2500) << tooBig << " records did not fit 2048 bytes";
}

}  // namespace
}  // namespace tandrel
