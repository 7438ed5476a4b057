// The byte layouts of client messages and notices.

#include "discovery/pipe/pipe_messages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tandrel {
namespace {

// The offsets are written out as numbers because a round trip alone would still pass if encoder
// and decoder moved a field together. The key starts at 164 and the packet at 184, so packet byte
// 2047 lands at 184 + 2047 = 2231.
TEST(PipeMessages, AClientMessageHasItsFieldsWhereTheServiceReadsThem) {
    ClientMessage m{};
    m.type = REQ_TASK;
    m.clientId = 0x01020304;
    SetDisplayName(&m, u"AB");
    SetKeyText(m.nasKey, "KEY-1");
    m.packet[0] = '@';
    m.packet[2047] = 0x77;
    uint8_t bytes[kClientMessageSize];
    EncodeClientMessage(m, bytes);

    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[4], 0x04);  // little-endian
    EXPECT_EQ(bytes[7], 0x01);
    // The name is stored as two-byte units, low byte first: 'A' takes bytes 8 and 9, and 'B'
    // starts at 10.
    EXPECT_EQ(bytes[8], 'A');
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(bytes[10], 'B');
    EXPECT_EQ(std::memcmp(bytes + 164, "KEY-1", 5), 0);
    EXPECT_EQ(bytes[184], '@');
    EXPECT_EQ(bytes[2231], 0x77);

    ClientMessage back{};
    ASSERT_TRUE(DecodeClientMessage(bytes, sizeof bytes, &back));
    EXPECT_EQ(back.type, REQ_TASK);
    EXPECT_EQ(back.clientId, 0x01020304);
    EXPECT_EQ(DisplayNameOf(back), u"AB");
    EXPECT_EQ(KeyText(back.nasKey), "KEY-1");
    EXPECT_EQ(std::memcmp(back.packet, m.packet, kDiscMaxPacket), 0);
}

// Twelve bytes of kind, code and reserved space come first, then the reach slots at four bytes
// each. Slot 6 starts at 12 + 24 = 36, the key fills 40 to 59 and the packet follows at 60.
TEST(PipeMessages, ANoticeCarriesTheRecordAfterKindAndCode) {
    KnownNasRecord r{};
    for (int i = 0; i < kReachSlots; ++i)
        r.reach[i] = static_cast<uint32_t>(i);
    SetKeyText(r.nasKey, "0123456789ABCDEFGHIJ");  // all 20 bytes, no terminator
    r.packet[0] = '@';
    uint8_t bytes[kNoticeSize];
    EncodeNotice(NOTICE_NAS, NAS_REACH, &r, bytes);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(bytes[8] | bytes[9] | bytes[10] | bytes[11], 0) << "reserved";
    EXPECT_EQ(bytes[12 + 4 * 6], 6);
    EXPECT_EQ(bytes[40], '0');
    EXPECT_EQ(bytes[59], 'J');
    EXPECT_EQ(bytes[60], '@');

    Notice back{};
    ASSERT_TRUE(DecodeNotice(bytes, sizeof bytes, &back));
    EXPECT_EQ(back.kind, NOTICE_NAS);
    EXPECT_EQ(back.code, NAS_REACH);
    EXPECT_EQ(back.record.reach[6], 6u);
    EXPECT_EQ(KeyText(back.record.nasKey), "0123456789ABCDEFGHIJ");

    // The buffer still holds the record encoded above, so zeros here show that a null record is
    // written out as zeros and not skipped.
    EncodeNotice(NOTICE_SEARCH_DONE, 0, nullptr, bytes);
    for (size_t i = 4; i < kNoticeSize; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(PipeMessages, OnlyMessagesOfTheExactSizeDecode) {
    // One spare byte, so the oversized length still describes memory that exists.
    uint8_t bytes[kClientMessageSize + 1] = {};
    ClientMessage m{};
    Notice n{};
    for (size_t size : {size_t{0}, size_t{100}, kClientMessageSize - 1, kClientMessageSize + 1}) {
        EXPECT_FALSE(DecodeClientMessage(bytes, size, &m)) << size;
    }
    EXPECT_FALSE(DecodeNotice(bytes, kNoticeSize - 1, &n));
    EXPECT_FALSE(DecodeNotice(bytes, kNoticeSize + 1, &n));
    EXPECT_FALSE(DecodeClientMessage(nullptr, kClientMessageSize, &m));
}

// At most 63 units are read, 126 of the 128 bytes, which leaves room for a terminator. A name of
// 77 units comes back cut to 63, and one with an embedded zero ends there.
TEST(PipeMessages, TheDisplayNameIsReadFromItsFirst128BytesAndKeptTo63Units) {
    struct Case {
        std::u16string written;
        std::u16string read;
    } cases[] = {
        {u"VELMORA Tandrel", u"VELMORA Tandrel"},
        {std::u16string(77, u'n'), std::u16string(63, u'n')},
        {std::u16string(u"a\0b", 3), u"a"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        ClientMessage m{};
        SetDisplayName(&m, c.written);
        EXPECT_EQ(DisplayNameOf(m), c.read);
    }
    ClientMessage unterminated{};
    // With no zero anywhere in the field, only the length limit stops the reader.
    std::memset(unterminated.displayName, 'z', sizeof unterminated.displayName);
    EXPECT_EQ(DisplayNameOf(unterminated).size(), 63u);
}

TEST(PipeMessages, KeysFillTwentyBytesAtMost) {
    char key[kNasKeySize];
    EXPECT_TRUE(SetKeyText(key, "SHORT"));
    EXPECT_EQ(KeyText(key), "SHORT");
    // The text has 21 characters. It is refused whole, and the key set before is cleared, so a
    // failed call can't leave "SHORT" behind.
    EXPECT_FALSE(SetKeyText(key, "0123456789ABCDEFGHIJK"));
    EXPECT_EQ(KeyText(key), "");
}

}  // namespace
}  // namespace tandrel
