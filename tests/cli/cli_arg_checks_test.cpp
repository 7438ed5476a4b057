// The checks of the ids and "prefs set" and "schedule set" values typed on the command line.

#include <gtest/gtest.h>

#include "core/text/text_codec.h"
#include "tools/tandrel-cli/commands/pref_settings.h"
#include "tools/tandrel-cli/commands/schedule_settings.h"
#include "tools/tandrel-cli/commands/task_id_args.h"

namespace tandrel::cli {
namespace {

// Brings the UTF-16 text of IdList to UTF-8, so it can be compared with the plain literals of the
// tables.
std::string U8(const std::u16string& text) {
    return ToUtf8(text);
}

// An id with the prefix HF goes to the HTTP/FTP list without that prefix, and a bare number goes
// to the BitTorrent list. Each list keeps the order of the command line: HF1, 3, HF10, 1 gives
// "id=3,1" and "id=1,10".
TEST(CliTaskIdArgsTest, IdsSplitIntoBitTorrentAndHttpFtpLists) {
    struct Case {
        std::vector<std::string> ids;
        std::string bitTorrent;  // IdList of the BitTorrent part; "" when none
        std::string httpFtp;
    };
    const Case cases[] = {
        {{"4", "9", "HF2"}, "id=4,9", "id=2"},
        {{"HF3", "HF7"}, "", "id=3,7"},
        {{"12", "15"}, "id=12,15", ""},
        {{"HF1", "3", "HF10", "1"}, "id=3,1", "id=1,10"},  // order as given
    };
    for (const Case& c : cases) {
        std::string bad;
        const std::optional<TaskIds> ids = SplitTaskIds(c.ids, &bad);
        ASSERT_TRUE(ids) << bad;
        // An empty list is compared as "" without calling IdList on it, which is how the table
        // writes a part that has no ids.
        EXPECT_EQ(ids->bitTorrent.empty() ? "" : U8(IdList(ids->bitTorrent)), c.bitTorrent);
        EXPECT_EQ(ids->httpFtp.empty() ? "" : U8(IdList(ids->httpFtp)), c.httpFtp);
    }
}

TEST(CliTaskIdArgsTest, MalformedIdsAreRefusedBeforeAnythingIsSent) {
    // "4,5" and "4&mode=1" matter because ids end up in an "id=..." text, where a comma or an
    // ampersand would change its meaning. The last entry is all digits and is refused too.
    for (const std::string id :
         {"", "HF", "hf2", "4,5", "4&mode=1", "-1", "HF2x", "x", "1 2", "1234567890123456789"}) {
        std::string bad;
        // The valid "1" comes first, so one bad id must refuse the whole list, and `bad` must name
        // the second argument exactly as typed.
        EXPECT_FALSE(SplitTaskIds({"1", id}, &bad)) << id;
        EXPECT_EQ(bad, id);
    }
}

// The pairs sit on both sides of each limit: 50 and 51 downloads, port 65534 and 65535. Switches
// take the lowercase word, not 1 or TRUE, and an unknown key is refused even when its value is
// well formed.
TEST(CliPrefSettingsTest, ValuesAreCheckedAsTheSheetChecksThem) {
    struct Case {
        const char* assignment;
        bool accepted;
    };
    const Case cases[] = {
        {"max_dl_number=1", true},
        {"max_dl_number=50", true},
        {"max_dl_number=0", false},
        {"max_dl_number=51", false},
        {"share_ratio=999999", true},
        {"share_ratio=1000000", false},
        {"port=65534", true},
        {"port=65535", false},
        {"port=", false},
        {"port=0", false},
        {"port=-1", false},
        {"max_conn=9999", true},
        {"max_conn=10000", false},
        {"max_dl_rate=12a", false},
        {"enable_dht=true", true},
        {"enable_dht=1", false},
        {"enable_dht=TRUE", false},
        {"default_dl_dir=/Download/A & B", true},
        {"default_dl_dir=", false},
        {"enable_guide=false", false},
        {"nonsense=1", false},
        {"=1", false},
        {"port", false},
    };
    for (const Case& c : cases) {
        DownloadPrefs prefs;
        // ApplyPrefSetting returns an error text, and an empty one means the value was accepted.
        EXPECT_EQ(ApplyPrefSetting(prefs, c.assignment).empty(), c.accepted) << c.assignment;
    }
}

TEST(CliPrefSettingsTest, AppliedValuesLandInTheirFields) {
    DownloadPrefs prefs;
    ASSERT_EQ(ApplyPrefSetting(prefs, "port=7000"), "");
    ASSERT_EQ(ApplyPrefSetting(prefs, "enable_max_dl_rate=true"), "");
    // Only the first "=" separates key from value, so the later one stays part of the folder name.
    ASSERT_EQ(ApplyPrefSetting(prefs, "watch_dir=/Public/in=box"), "");
    EXPECT_EQ(prefs.port, 7000);
    EXPECT_TRUE(prefs.maxDownloadRateEnabled);
    EXPECT_EQ(prefs.watchFolder, u"/Public/in=box");
    // With the leading slash the path is 4097 characters long, which is over the accepted length.
    const std::string folder(4096, 'a');
    EXPECT_NE(ApplyPrefSetting(prefs, "default_dl_dir=/" + folder), "");
}

TEST(CliScheduleSettingsTest, AcceptsOnlyWhatTheNasTakes) {
    // One value for each hour of a day, 24 in all. A single trailing comma after them is
    // tolerated, a 25th value is not.
    const std::string week24 = "1,1,1,1,1,1,1,1,2,2,2,2,2,2,2,2,3,3,3,3,3,3,4,4";
    struct Case {
        std::string assignment;
        bool accepted;
    };
    // A day takes either one value for all its hours or the full list of 24; two values are
    // refused. With an hour or a range after the colon only a single value fits, and the range
    // must not run backwards.
    const Case cases[] = {
        {"enable_scheduler=true", true},
        {"enable_scheduler=1", false},
        {"max_download_speed=999999", true},
        {"max_download_speed=1000000", false},
        {"max_upload_speed=-1", false},
        {"max_upload_speed=", false},
        {"mon=3", true},
        {"mon=5", false},
        {"mon=0", false},
        {"mon=" + week24, true},
        {"mon=" + week24 + ",", true},
        {"mon=" + week24 + ",1", false},
        {"mon=1,2", false},
        {"wed:3-10=2", true},
        {"wed:10-3=2", false},
        {"wed:24=2", false},
        {"wed:3-10=" + week24, false},
        {"all:0-7=3", true},
        {"sunday=1", false},
        {"nonsense=1", false},
        {"mon", false},
    };
    for (const Case& c : cases) {
        ScheduleRecord schedule;
        EXPECT_EQ(ApplyScheduleSetting(schedule, c.assignment).empty(), c.accepted) << c.assignment;
    }
}

TEST(CliScheduleSettingsTest, HoursLandInTheirDaysAndTheRestStays) {
    ScheduleRecord s;
    // Starting from 1 everywhere makes an hour that was wrongly written stand out, since the
    // settings below write 3, 2 and 4.
    for (auto& day : s.week)
        day.fill(1);
    ASSERT_EQ(ApplyScheduleSetting(s, "all:0-7=3"), "");
    ASSERT_EQ(ApplyScheduleSetting(s, "wed:10=2"), "");
    ASSERT_EQ(ApplyScheduleSetting(s, "sat=4"), "");
    for (size_t day = 0; day < kScheduleDays; ++day) {
        for (size_t hour = 0; hour < kScheduleHours; ++hour) {
            // Ranges include both ends: hour 7 becomes 3 and hour 8 keeps its 1. Day 3 is
            // Wednesday and day 6 Saturday, so the week starts with Sunday at index 0. Saturday is
            // checked last because "sat=4" came after "all:0-7=3" and overwrote its hours.
            std::int64_t expected = hour <= 7 ? 3 : 1;
            if (day == 3 && hour == 10) expected = 2;
            if (day == 6) expected = 4;
            EXPECT_EQ(s.week[day][hour], expected) << day << " " << hour;
        }
    }
}

}  // namespace
}  // namespace tandrel::cli
