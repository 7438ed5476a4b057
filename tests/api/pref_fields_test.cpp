// The table of preference fields, and the set-pref body of whole records byte for byte: the
// pairs' order, the escaping of the folders and the number and boolean texts must never change.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "api/bodies/pref_bodies.h"
#include "api/families/pref_fields.h"
#include "core/text/text_codec.h"
#include "tests/api/pref_patterns.h"

namespace tandrel {
namespace {

using testing::PatternRecord;

TEST(SetPrefBodyTest, WholeRecordsKeepTheirBytes) {
    struct Case {
        const char* name;
        DownloadPrefs prefs;
        std::string expected;
    };
    DownloadPrefs edges = PatternRecord(0);
    // Every character class the escaping treats apart, a character outside the BMP, and the
    // number texts at their ends.
    edges.defaultFolder = u"/Download/A & B+C=D%E#F?G H~I.J-K_L\u4e0b\U0001F600";
    edges.watchFolder = u"";
    // All 19 digits must come through, 9223372036854775807 in the body, so the number may not pass
    // through a narrower or floating type.
    edges.maxDownloads = std::numeric_limits<std::int64_t>::max();
    // Lies outside the 1 to 65534 that the field table gives for the port, yet is written as -1:
    // the body writes what the record holds and does not check ranges.
    edges.port = -1;
    edges.shareRatio = 0;
    // The patterns let each field be told from the others. Numbers count up in the order of the
    // body, 11 to 18 in pattern 0 and 31 to 38 in pattern 2. The ten flags are numbered 1 to 10 in
    // the same order, and pattern n holds bit n of that number: enable_max_up_rate is the seventh,
    // 7 = 1 + 2 + 4, so it is true in patterns 0, 1 and 2 and false in 3. Two flags swapped in the
    // body therefore differ in at least one pattern.
    const Case cases[] = {
        {"pattern 0", PatternRecord(0),
         "enable_share_ratio=true&max_dl_number=11&enable_auto_remove=false&enable_guide=true&"
         "share_ratio=12&default_dl_dir=%2FDownload%2Fd0&watch_dir=%2FPublic%2Fw0&port=13&"
         "enable_encryption=false&enable_dht=true&enable_max_dl_rate=false&max_dl_rate=14&"
         "enable_max_up_rate=true&max_up_rate=15&max_conn=16&max_conn_per_peer=17&"
         "enable_http_ftp_speed_limit=false&http_ftp_speed_limit=18&enable_apns=true&"
         "enable_watch=false&"},
        {"pattern 1", PatternRecord(1),
         "enable_share_ratio=false&max_dl_number=21&enable_auto_remove=true&enable_guide=true&"
         "share_ratio=22&default_dl_dir=%2FDownload%2Fd1&watch_dir=%2FPublic%2Fw1&port=23&"
         "enable_encryption=false&enable_dht=false&enable_max_dl_rate=true&max_dl_rate=24&"
         "enable_max_up_rate=true&max_up_rate=25&max_conn=26&max_conn_per_peer=27&"
         "enable_http_ftp_speed_limit=false&http_ftp_speed_limit=28&enable_apns=false&"
         "enable_watch=true&"},
        {"pattern 2", PatternRecord(2),
         "enable_share_ratio=false&max_dl_number=31&enable_auto_remove=false&enable_guide=false&"
         "share_ratio=32&default_dl_dir=%2FDownload%2Fd2&watch_dir=%2FPublic%2Fw2&port=33&"
         "enable_encryption=true&enable_dht=true&enable_max_dl_rate=true&max_dl_rate=34&"
         "enable_max_up_rate=true&max_up_rate=35&max_conn=36&max_conn_per_peer=37&"
         "enable_http_ftp_speed_limit=false&http_ftp_speed_limit=38&enable_apns=false&"
         "enable_watch=false&"},
        {"pattern 3", PatternRecord(3),
         "enable_share_ratio=false&max_dl_number=41&enable_auto_remove=false&enable_guide=false&"
         "share_ratio=42&default_dl_dir=%2FDownload%2Fd3&watch_dir=%2FPublic%2Fw3&port=43&"
         "enable_encryption=false&enable_dht=false&enable_max_dl_rate=false&max_dl_rate=44&"
         "enable_max_up_rate=false&max_up_rate=45&max_conn=46&max_conn_per_peer=47&"
         "enable_http_ftp_speed_limit=true&http_ftp_speed_limit=48&enable_apns=true&"
         "enable_watch=true&"},
        {"escapes and number ends", edges,
         "enable_share_ratio=true&max_dl_number=9223372036854775807&enable_auto_remove=false&"
         "enable_guide=true&share_ratio=0&"
         "default_dl_dir=%2FDownload%2FA%20%26%20B%2BC=D%25E%23F%3FG%20H~I.J-K_L\u4e0b\U0001F600&"
         "watch_dir=&port=-1&enable_encryption=false&enable_dht=true&enable_max_dl_rate=false&"
         "max_dl_rate=14&enable_max_up_rate=true&max_up_rate=15&max_conn=16&"
         "max_conn_per_peer=17&enable_http_ftp_speed_limit=false&http_ftp_speed_limit=18&"
         "enable_apns=true&enable_watch=false&"},
        {"an empty record", DownloadPrefs{},
         "enable_share_ratio=false&max_dl_number=0&enable_auto_remove=false&enable_guide=false&"
         "share_ratio=0&default_dl_dir=&watch_dir=&port=0&enable_encryption=false&"
         "enable_dht=false&enable_max_dl_rate=false&max_dl_rate=0&enable_max_up_rate=false&"
         "max_up_rate=0&max_conn=0&max_conn_per_peer=0&enable_http_ftp_speed_limit=false&"
         "http_ftp_speed_limit=0&enable_apns=false&enable_watch=false&"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtf8(SetPrefBody(c.prefs)), c.expected) << c.name;
    }
}

TEST(PrefFieldsTest, TwentyKeysInSetPrefOrderEachWithItsOwnMember) {
    const std::vector<std::string> keys = {"enable_share_ratio",
                                           "max_dl_number",
                                           "enable_auto_remove",
                                           "enable_guide",
                                           "share_ratio",
                                           "default_dl_dir",
                                           "watch_dir",
                                           "port",
                                           "enable_encryption",
                                           "enable_dht",
                                           "enable_max_dl_rate",
                                           "max_dl_rate",
                                           "enable_max_up_rate",
                                           "max_up_rate",
                                           "max_conn",
                                           "max_conn_per_peer",
                                           "enable_http_ftp_speed_limit",
                                           "http_ftp_speed_limit",
                                           "enable_apns",
                                           "enable_watch"};
    // Must stop the test on a mismatch, since the loop indexes PrefFields() by the positions in
    // keys.
    ASSERT_EQ(PrefFields().size(), keys.size());
    // Each field sets its member to a value no other field uses: a member named twice, or one
    // left out, leaves the record short of `expected`.
    DownloadPrefs filled;
    // Starts well away from the 0 of an untouched member and goes up by one per number field: the
    // first, max_dl_number, gets 100 and the eighth, http_ftp_speed_limit, 107.
    std::int64_t next = 100;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const PrefField& field = PrefFields()[i];
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(field.key, keys[i]);
        // The id is also the position in the table, so a field added or moved in one needs the
        // same change in the other.
        EXPECT_EQ(static_cast<std::size_t>(field.id), i);
        EXPECT_EQ(&PrefFieldOf(field.id), &field);
        EXPECT_EQ(FindPrefField(keys[i]), &field);
        // flag, number and folder are pointers to members of DownloadPrefs. Exactly one may be
        // set, and the switch below then checks that it is the one the kind calls for.
        const int members = (field.flag ? 1 : 0) + (field.number ? 1 : 0) + (field.folder ? 1 : 0);
        ASSERT_EQ(members, 1);
        switch (field.kind) {
            case PrefKind::kFlag:
                ASSERT_TRUE(field.flag);
                // Looked at before it is written: a member that an earlier field already claimed
                // would be true by now and fail here. The number and folder branches do the same
                // with 0 and the empty text.
                EXPECT_FALSE(filled.*field.flag);
                filled.*field.flag = true;
                break;
            case PrefKind::kNumber:
                ASSERT_TRUE(field.number);
                EXPECT_EQ(filled.*field.number, 0);
                filled.*field.number = next++;
                EXPECT_LE(field.lowest, field.highest);
                break;
            case PrefKind::kFolder:
                ASSERT_TRUE(field.folder);
                EXPECT_TRUE((filled.*field.folder).empty());
                filled.*field.folder = FromUtf8(keys[i]);
                // For a folder the range limits the length of the text, in units, and not a value.
                // The lower end 1 puts an empty folder out of range, although SetPrefBody writes
                // one as it is.
                EXPECT_EQ(field.lowest, 1);
                EXPECT_EQ(field.highest, static_cast<std::int64_t>(kMaxPrefFolderUnits));
                break;
        }
    }
    // Written out by member name, which ties each number and folder to its key: a table that
    // swapped port and share_ratio would leave 101 and 102 the wrong way round.
    DownloadPrefs expected;
    expected.shareRatioEnabled = true;
    expected.maxDownloads = 100;
    expected.autoRemoveEnabled = true;
    expected.guideEnabled = true;
    expected.shareRatio = 101;
    expected.defaultFolder = u"default_dl_dir";
    expected.watchFolder = u"watch_dir";
    expected.port = 102;
    expected.encryptionEnabled = true;
    expected.dhtEnabled = true;
    expected.maxDownloadRateEnabled = true;
    expected.maxDownloadRate = 103;
    expected.maxUploadRateEnabled = true;
    expected.maxUploadRate = 104;
    expected.maxConnections = 105;
    expected.maxConnectionsPerPeer = 106;
    expected.httpFtpLimitEnabled = true;
    expected.httpFtpLimit = 107;
    expected.pushEnabled = true;
    expected.watchEnabled = true;
    EXPECT_EQ(filled, expected);
}

TEST(PrefFieldsTest, RangesUsesAndLookUps) {
    struct Case {
        const char* key;
        std::int64_t lowest;
        std::int64_t highest;
    };
    // The sheet's list, field widths and port check.
    const Case numbers[] = {
        {"max_dl_number", 1, 50},       {"share_ratio", 0, 999999},          {"port", 1, 65534},
        {"max_dl_rate", 0, 999999},     {"max_up_rate", 0, 999999},          {"max_conn", 0, 9999},
        {"max_conn_per_peer", 0, 9999}, {"http_ftp_speed_limit", 0, 999999},
    };
    for (const Case& c : numbers) {
        const PrefField* field = FindPrefField(c.key);
        ASSERT_TRUE(field) << c.key;
        EXPECT_EQ(field->kind, PrefKind::kNumber) << c.key;
        EXPECT_EQ(field->lowest, c.lowest) << c.key;
        EXPECT_EQ(field->highest, c.highest) << c.key;
    }
    std::vector<std::string> notOffered, kept, numberKeys;
    for (const PrefField& field : PrefFields()) {
        if (!field.editable) notOffered.emplace_back(field.key);
        if (field.keptWhenAbsent) kept.emplace_back(field.key);
        if (field.kind == PrefKind::kNumber) numberKeys.emplace_back(field.key);
    }
    // enable_guide is in the table and in the body but is not offered for editing, so the table
    // must not be taken for the list of editable fields.
    EXPECT_EQ(notOffered, std::vector<std::string>{"enable_guide"});
    EXPECT_EQ(kept, (std::vector<std::string>{"enable_apns", "enable_watch"}));
    // Together with the loop above this covers the other direction: a ninth number field added to
    // the table without a row in numbers fails here.
    EXPECT_EQ(numberKeys.size(), std::size(numbers));
    for (const char* unknown : {"", "Port", "port ", "enable", "max_dl_number2"}) {
        // The look-up takes exact keys only: another case, a trailing space, the front part of a
        // key or a longer one gives null, which callers have to expect.
        EXPECT_EQ(FindPrefField(unknown), nullptr) << unknown;
    }
}

TEST(PrefFieldsTest, ValueTextsAreTheBodysBeforeEscaping) {
    DownloadPrefs p = PatternRecord(0);
    p.port = -5;
    p.defaultFolder = u"/Download/A & B";
    EXPECT_EQ(PrefValueText(PrefFieldOf(PrefId::kShareRatioEnabled), p), u"true");
    EXPECT_EQ(PrefValueText(PrefFieldOf(PrefId::kAutoRemoveEnabled), p), u"false");
    // No range check here either: -5 is below the lowest port, 1, and is still written as it is.
    EXPECT_EQ(PrefValueText(PrefFieldOf(PrefId::kPort), p), u"-5");
    EXPECT_EQ(PrefValueText(PrefFieldOf(PrefId::kMaxConnections), p), u"16");
    // Left unescaped here, where a body would carry %2FDownload%2FA%20%26%20B.
    EXPECT_EQ(PrefValueText(PrefFieldOf(PrefId::kDefaultFolder), p), u"/Download/A & B");
}

}  // namespace
}  // namespace tandrel
