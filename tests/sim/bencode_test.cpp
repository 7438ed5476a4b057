// The .torrent reader: bencode from good and hostile bytes, and what a torrent file yields.

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include "sim/bencode/bencode_parser.h"
#include "sim/bencode/bencode_writer.h"
#include "sim/bencode/torrent_maker.h"
#include "sim/bencode/torrent_meta.h"

namespace tandrel::sim::testing {
namespace {

using bencode::Value;
using namespace std::string_literals;

// Feeds byte strings to the bencode parser, the writer and the torrent reader, and checks both
// what they return and what they refuse. The parser tests go through Parses, which holds good and
// bad input to one rule: the error text is empty exactly when parsing succeeds. A failed parse
// leaves the caller's value untouched. The torrent tests hand whole files to ReadTorrentMeta,
// either built by MakeTorrentFile or spelled out by hand where the exact bytes matter. Many
// refused torrents wrap their info dictionary with Info and share kPieces20.
bool Parses(const std::string& input, Value* out = nullptr, bencode::Limits limits = {}) {
    Value value;
    std::string error;
    const bool ok = bencode::Parse(input, limits, &value, &error);
    if (ok && out != nullptr) {
        *out = value;
    }
    EXPECT_EQ(ok, error.empty()) << error;
    return ok;
}

TEST(BencodeTest, ReadsEveryKindOfValue) {
    Value value;
    // The s suffix carries the length along; a plain literal would end at the NUL inside "str".
    // The keys are out of order (str before num), and the parser must still take them.
    ASSERT_TRUE(Parses("d4:listli-42ei0ee3:str5:a\0:bc3:numi9223372036854775807ee"s, &value))
        << "a string may hold NUL bytes";
    ASSERT_TRUE(value.isDict());
    ASSERT_NE(value.Find("list"), nullptr);
    EXPECT_EQ(value.Find("list")->list.size(), 2u);
    EXPECT_EQ(value.Find("list")->list[0].integer, -42);
    EXPECT_EQ(value.Find("str")->text, std::string("a\0:bc", 5));
    EXPECT_EQ(value.Find("num")->integer, INT64_MAX);
    EXPECT_EQ(value.Find("none"), nullptr);
    // INT64_MIN has no positive counterpart in 64 bits, so a reader that collects the digits first
    // and negates afterwards would overflow here.
    ASSERT_TRUE(Parses("i-9223372036854775808e", &value));
    EXPECT_EQ(value.integer, INT64_MIN);
    ASSERT_TRUE(Parses("0:", &value));
    EXPECT_TRUE(value.isString() && value.text.empty());
    ASSERT_TRUE(Parses("le", &value));
    EXPECT_TRUE(value.isList() && value.list.empty());
}

TEST(BencodeTest, RemembersWhereEachValueLies) {
    Value value;
    const std::string input = "d1:ad1:bi1ee1:ci2ee";
    ASSERT_TRUE(Parses(input, &value));
    const Value* inner = value.Find("a");
    ASSERT_NE(inner, nullptr);
    // begin is the offset of the value's first byte and end is one past its last: here 4 and 12,
    // which cut out the eight bytes of the inner dictionary without its key.
    EXPECT_EQ(input.substr(inner->begin, inner->end - inner->begin), "d1:bi1ee");
}

class HostileBencodeTest : public ::testing::TestWithParam<std::string> {};

// Parses also checks that each refusal comes with an error text. Among the inputs are numbers one
// past either end of int64, a repeated key, a key that is no string, and the length 4294967296,
// which would turn into 0 if cut to 32 bits. The 200 nested lists are well formed, so it is the
// default limits that must stop them.
TEST_P(HostileBencodeTest, IsRefusedWithoutHarm) {
    EXPECT_FALSE(Parses(GetParam()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Inputs, HostileBencodeTest, ::testing::Values(
    "", "x", "i", "ie", "i-e", "i-0e", "i01e", "i1", "i12a", "i9223372036854775808e",
    "i-9223372036854775809e", "i99999999999999999999e", "01:a", "2:a", "5", "5:", "-1:a",
    "99999999999999999999:a", "l", "li1e", "d", "d1:a", "d1:ai1e", "di1ei2ee", "dlei1ee",
    "d1:ai1e1:ai2ee", "i1ei2e", "1:ab", "le ", std::string("\0", 1),
    std::string(200, 'l') + std::string(200, 'e'),
    "4294967296:x"),
    [](const auto& test) { return "input" + std::to_string(test.index); });
// clang-format on

TEST(BencodeTest, LimitsHoldOnLargeInputs) {
    bencode::Limits limits;
    limits.maxValues = 1000;
    std::string many = "l";
    // 1001 integers exceed a limit of 1000 whether or not the list around them counts as a value.
    for (int i = 0; i < 1001; ++i)
        many += "i1e";
    many += "e";
    EXPECT_FALSE(Parses(many, nullptr, limits));
    limits.maxValues = 2000;
    EXPECT_TRUE(Parses(many, nullptr, limits));

    // The string has 11 bytes and the whole input 14, so both are over 10. maxValues is still 2000
    // and cannot be the cause.
    limits.maxInput = 10;
    EXPECT_FALSE(Parses("11:hello world", nullptr, limits));
    bencode::Limits depth;
    // The limit is inclusive: three nested lists pass and the fourth is refused. The first input
    // is one literal in two halves, "llleee".
    depth.maxDepth = 3;
    EXPECT_TRUE(
        Parses("lllee"
               "e",
               nullptr, depth));
    EXPECT_FALSE(Parses("lllleeee", nullptr, depth));
}

TEST(BencodeTest, WritesWhatItReadsWithSortedKeys) {
    Value value;
    ASSERT_TRUE(Parses("d1:bi2e1:ali1e3:xyzee", &value));
    // The parser accepts b before a, but the writer puts the keys in order, so the output differs
    // from the input although the value is the same.
    EXPECT_EQ(bencode::Encode(value), "d1:ali1e3:xyze1:bi2ee");
}

std::string Sha1Hex(const std::string& bytes) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char b : digest) {
        // The high half of the byte comes first, so 0x3B becomes "3b". The digits are lower case
        // because the result is compared as text with infoHash.
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 0x0F]);
    }
    return hex;
}

TEST(TorrentMetaTest, ReadsAMultiFileTorrentAndHashesItsInfo) {
    TorrentLayout layout;
    layout.name = "Collection \xE6\xB5\xB7";
    layout.multiFile = true;
    layout.files = {{"a/one.mkv", 1500000}, {"two.txt", 10}, {"empty", 0}};
    const std::string bytes = MakeTorrentFile(layout);
    TorrentMeta meta;
    std::string error;
    ASSERT_TRUE(ReadTorrentMeta(bytes, &meta, &error)) << error;
    EXPECT_EQ(meta.name, layout.name);
    EXPECT_TRUE(meta.multiFile);
    ASSERT_EQ(meta.files.size(), 3u);
    EXPECT_EQ(meta.files[0].path, "a/one.mkv");
    EXPECT_EQ(meta.files[0].size, 1500000u);
    EXPECT_EQ(meta.totalSize, 1500010u);
    const std::size_t info = bytes.find("4:infod");
    ASSERT_NE(info, std::string::npos);
    // The hash covers the info dictionary alone. Skipping the 6 bytes of "4:info" lands on its d,
    // and taking 7 off the remaining length also drops the e that closes the outer dictionary.
    // This holds only while info is the last key of the file.
    EXPECT_EQ(meta.infoHash, Sha1Hex(bytes.substr(info + 6, bytes.size() - info - 7)));
}

TEST(TorrentMetaTest, ASingleFileTorrentIsOneFileNamedLikeIt) {
    TorrentLayout layout;
    layout.name = "disk.iso";
    // The size does not fit in 32 bits, whose largest value is 4294967295, so a narrower sum or
    // field would show up here.
    layout.files = {{"disk.iso", 4400000000ULL}};
    TorrentMeta meta;
    std::string error;
    ASSERT_TRUE(ReadTorrentMeta(MakeTorrentFile(layout), &meta, &error)) << error;
    EXPECT_FALSE(meta.multiFile);
    ASSERT_EQ(meta.files.size(), 1u);
    EXPECT_EQ(meta.files[0].path, "disk.iso");
    EXPECT_EQ(meta.totalSize, 4400000000ULL);
}

TEST(TorrentMetaTest, NamesInTheWesternCodePageBecomeUtf8) {
    const std::string pieces(20, 'p');
    // A lone E9 byte is not valid UTF-8, so the name has to be read in the code page, where it is
    // é, or C3 A9 in UTF-8. The literal is split after \xE9 because the escape would otherwise
    // swallow the digits of "12:".
    const std::string bytes =
        "d4:infod6:lengthi5e4:name4:caf\xE9"
        "12:piece lengthi16384e6:pieces20:" +
        pieces + "ee";
    TorrentMeta meta;
    std::string error;
    ASSERT_TRUE(ReadTorrentMeta(bytes, &meta, &error)) << error;
    EXPECT_EQ(meta.name, "caf\xC3\xA9");
}

struct BadTorrent {
    const char* name;
    std::string bytes;
};

// GoogleTest finds this overload by the argument's type and prints the short name in place of the
// raw contents.
void PrintTo(const BadTorrent& c, std::ostream* os) {
    *os << c.name;
}

// Expects a complete encoded dictionary with its own d and e, and adds only the outer one:
// "d1:ai1ee" becomes "d4:infod1:ai1eee".
std::string Info(const std::string& members) {
    return "d4:info" + members + "e";
}

// One 20-byte hash, enough for a single piece. A length of 5 needs one piece of 16384 bytes, while
// 99999 needs seven, which is why pieces_do_not_fit is refused.
const std::string kPieces20 = "6:pieces20:" + std::string(20, 'p');

class BadTorrentTest : public ::testing::TestWithParam<BadTorrent> {};

TEST_P(BadTorrentTest, IsRefused) {
    TorrentMeta meta;
    std::string error;
    EXPECT_FALSE(ReadTorrentMeta(GetParam().bytes, &meta, &error));
    EXPECT_FALSE(error.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, BadTorrentTest, ::testing::Values(
    BadTorrent{"web_page", "<html><body>404</body></html>"},
    BadTorrent{"not_a_dictionary", "li1ee"},
    BadTorrent{"no_info", "d8:announce3:urle"},
    BadTorrent{"info_not_a_dictionary", "d4:infoi1ee"},
    BadTorrent{"no_name", Info("d6:lengthi5e12:piece lengthi16384e" + kPieces20 + "e")},
    BadTorrent{"name_dot_dot", Info("d6:lengthi5e4:name2:..12:piece lengthi16384e" + kPieces20 + "e")},
    BadTorrent{"name_with_slash", Info("d6:lengthi5e4:name3:a/b12:piece lengthi16384e" + kPieces20 + "e")},
    BadTorrent{"negative_length", Info("d6:lengthi-5e4:name1:a12:piece lengthi16384e" + kPieces20 + "e")},
    BadTorrent{"no_length", Info("d4:name1:a12:piece lengthi16384e" + kPieces20 + "e")},
    BadTorrent{"pieces_do_not_fit", Info("d6:lengthi99999e4:name1:a12:piece lengthi16384e" + kPieces20 + "e")},
    BadTorrent{"zero_piece_length", Info("d6:lengthi5e4:name1:a12:piece lengthi0e" + kPieces20 + "e")},
    BadTorrent{"ragged_pieces", Info("d6:lengthi5e4:name1:a12:piece lengthi16384e6:pieces3:abce")},
    BadTorrent{"path_escapes", Info("d5:filesld6:lengthi5e4:pathl2:..6:passwdeee4:name1:a12:piece lengthi16384e" + kPieces20 + "e")},
    BadTorrent{"path_empty", Info("d5:filesld6:lengthi5e4:pathleee4:name1:a12:piece lengthi16384e" + kPieces20 + "e")},
    BadTorrent{"path_with_control", Info("d5:filesld6:lengthi5e4:pathl2:a\x01" "eee4:name1:a12:piece lengthi16384e" + kPieces20 + "e")},
    BadTorrent{"files_empty", Info("d5:filesle4:name1:a12:piece lengthi16384e" + kPieces20 + "e")},
    BadTorrent{"trailing_bytes", Info("d6:lengthi5e4:name1:a12:piece lengthi16384e" + kPieces20 + "e") + "x"}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST(TorrentMetaTest, TooManyFilesAreRefused) {
    std::string files = "l";
    // The <= is deliberate: it makes one file more than kMaxTorrentFiles. All are empty, so the
    // total of 0 bytes agrees with the empty pieces string below.
    for (std::size_t i = 0; i <= kMaxTorrentFiles; ++i) {
        files += "d6:lengthi0e4:pathl1:" + std::string(1, static_cast<char>('a' + i % 26)) + "ee";
    }
    files += "e";
    TorrentMeta meta;
    std::string error;
    EXPECT_FALSE(ReadTorrentMeta(
        Info("d5:files" + files + "4:name1:a12:piece lengthi16384e6:pieces0:e"), &meta, &error));
}

TEST(TorrentMetaTest, MagnetHashesInHexAndBase32AreTheSame) {
    std::string fromHex, fromBase32;
    ASSERT_TRUE(InfoHashFromBtih("3B245504CF5F11BBDBE1201CEA6A6BF45AEE1BC0", &fromHex));
    EXPECT_EQ(fromHex, "3b245504cf5f11bbdbe1201cea6a6bf45aee1bc0");
    // 40 hex digits of 4 bits and 32 base32 characters of 5 bits both make the 160 bits of a
    // SHA-1, and the result is lower-case hex for either.
    ASSERT_TRUE(InfoHashFromBtih("HMSFKBGPL4I3XW7BEAOOU2TL6RNO4G6A", &fromBase32));
    EXPECT_EQ(fromBase32, fromHex);
    // The refused inputs have a z among hex digits, a wrong length, and a 1, which base32 lacks.
    // They come last because they reuse fromHex as output.
    EXPECT_FALSE(InfoHashFromBtih("3b245504cf5f11bbdbe1201cea6a6bf45aee1bcz", &fromHex));
    EXPECT_FALSE(InfoHashFromBtih("short", &fromHex));
    EXPECT_FALSE(InfoHashFromBtih("HMSFKBGPL4I3XW7BEAOOU2TL6RNO4G61", &fromHex));
}

}  // namespace
}  // namespace tandrel::sim::testing
