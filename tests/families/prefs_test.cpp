/*
 * Checks how preference, scheduler and site list replies fill the parts of a PreferencesRecord,
 * alone or as acts of the preferences bundle. Each run goes through RunAct, and the tests then
 * look at the values and at two kinds of flags: the loaded flags say that a part was read, the
 * complete flags say that its reply held every needed member with the right type. Most tests start
 * from a filled or marked record, so that a value that was reset can be told from one that was
 * kept.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <ostream>
#include <sstream>

#include "api/families/pref_fields.h"
#include "api/families/pref_records.h"
#include "tests/families/family_test_support.h"

namespace tandrel {
namespace {

using test::ActRun;
using test::RunAct;

// Positions of the acts within PrefBundle, passed to RunAct as actIndex; they must follow the
// order of that kind's acts.
constexpr std::size_t kGetPref = 0, kSchedulerGet = 1, kSiteList = 2;

// Must hold every member in PrefFields() with its right type, as the completeness test expects.
// Some cases below also search it for exact text such as "enable_apns":true; a space added there
// would make find fail and replace throw.
const char* kPrefReply = R"({"success":true,"max_dl_number":5,"enable_share_ratio":true,
  "share_ratio":150,"enable_auto_remove":false,"default_dl_dir":"/Download/\u4e0b\u8f7d",
  "enable_guide":true,"port":51413,"enable_encryption":true,"enable_dht":false,
  "enable_max_dl_rate":true,"max_dl_rate":2048,"enable_max_up_rate":false,"max_up_rate":512,
  "max_conn":200,"max_conn_per_peer":50,"enable_http_ftp_speed_limit":true,
  "http_ftp_speed_limit":300,"enable_watch":true,"watch_dir":"/Download/watch","enable_apns":true})";

// The record kPrefReply should give. Flags that are false in the reply (auto remove, DHT, upload
// limit) are not set here and rely on the defaults of DownloadPrefs, so both must be changed
// together.
DownloadPrefs FullPrefs() {
    DownloadPrefs p;
    p.maxDownloads = 5;
    p.shareRatioEnabled = true;
    p.shareRatio = 150;
    p.defaultFolder = u"/Download/\u4e0b\u8f7d";
    p.guideEnabled = true;
    p.port = 51413;
    p.encryptionEnabled = true;
    p.maxDownloadRateEnabled = true;
    p.maxDownloadRate = 2048;
    p.maxUploadRate = 512;
    p.maxConnections = 200;
    p.maxConnectionsPerPeer = 50;
    p.httpFtpLimitEnabled = true;
    p.httpFtpLimit = 300;
    p.watchEnabled = true;
    p.watchFolder = u"/Download/watch";
    p.pushEnabled = true;
    return p;
}

TEST(GetPrefTest, FillsEveryMember) {
    auto session = test::ConnectedSession();
    PreferencesRecord record;
    EXPECT_TRUE(RunAct(*session, RequestKind::GetPref, ActRun{kPrefReply, &record})->success);
    EXPECT_EQ(record.prefs, FullPrefs());
}

struct PrefCase {
    const char* name;
    std::string reply;
    // Applied to a fresh FullPrefs() to build the expected record; being a plain function pointer,
    // it accepts only lambdas without captures.
    void (*change)(DownloadPrefs&);  // what differs from FullPrefs afterwards
};

void PrintTo(const PrefCase& c, std::ostream* os) {
    *os << c.name;
}

class GetPrefMemberTest : public ::testing::TestWithParam<PrefCase> {};

// Reading over a filled record separates the two rules for an absent member: most go back to 0,
// false or empty, while the optional flags keep what the record held.
TEST_P(GetPrefMemberTest, SecondReadOverFullPrefs) {
    const PrefCase& c = GetParam();
    auto session = test::ConnectedSession();
    PreferencesRecord record;
    record.prefs = FullPrefs();
    RunAct(*session, RequestKind::GetPref, ActRun{c.reply, &record});
    DownloadPrefs expected = FullPrefs();
    c.change(expected);
    EXPECT_EQ(record.prefs, expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, GetPrefMemberTest, ::testing::Values(
    PrefCase{"missing_members_read_zero_false_empty_but_optional_flags_stay",
             R"({"success":true})",
             [](DownloadPrefs& p) {
                 // Saved before the reset, because these two flags are expected to survive a reply
                 // that lacks them.
                 const bool watch = p.watchEnabled, push = p.pushEnabled;
                 p = DownloadPrefs{};
                 p.watchEnabled = watch;
                 p.pushEnabled = push;
             }},
    PrefCase{"push_flag_not_a_boolean_is_kept", std::string(kPrefReply).replace(
                 std::string(kPrefReply).find("\"enable_apns\":true"), 18, "\"enable_apns\":0"),
             [](DownloadPrefs&) {}},
    PrefCase{"watch_dir_null_empties_the_folder", std::string(kPrefReply).replace(
                 std::string(kPrefReply).find("\"/Download/watch\""), 17, "null"),
             [](DownloadPrefs& p) { p.watchFolder.clear(); }},
    PrefCase{"wrong_types_read_as_defaults",
             R"({"success":true,"max_dl_number":"5","enable_dht":1,"port":51413.5,
                "default_dl_dir":["x"],"enable_watch":"yes","watch_dir":7,"enable_apns":false})",
             [](DownloadPrefs& p) {
                 // "yes" is not a boolean, so the watch flag is kept. The push flag is not
                 // restored, because the reply has a real false for it. The fractional port
                 // 51413.5 is expected as 0.
                 const bool watch = p.watchEnabled;
                 p = DownloadPrefs{};
                 p.watchEnabled = watch;
             }}),
    [](const ::testing::TestParamInfo<PrefCase>& p) { return p.param.name; });
// clang-format on

TEST(GetPrefTest, FoldersAreCutToTheirFieldSize) {
    auto session = test::ConnectedSession();
    PreferencesRecord record;
    // 4094 ASCII characters then a character outside the BMP: cutting at 4095 units would split
    // its surrogate pair, so it goes whole.
    const std::string folder = std::string(4094, 'd') + "\xF0\x9F\x98\x80";
    // One unit per character, so nothing straddles the limit: the cut falls at exactly 4095 and
    // the last 905 are dropped.
    const std::string watch(5000, 'w');
    RunAct(*session, RequestKind::GetPref,
           ActRun{R"({"success":true,"default_dl_dir":")" + folder + R"(","watch_dir":")" + watch +
                      R"("})",
                  &record});
    EXPECT_EQ(record.prefs.defaultFolder, std::u16string(4094, u'd'));
    EXPECT_EQ(record.prefs.watchFolder, std::u16string(4095, u'w'));
}

TEST(GetPrefTest, FailedReadLeavesTheRecord) {
    auto session = test::ConnectedSession();
    PreferencesRecord record;
    record.prefs = FullPrefs();
    // The port in the refused reply would show up in the record if the parser ran in spite of the
    // refusal.
    RunAct(*session, RequestKind::GetPref, ActRun{R"({"success":false,"port":1})", &record});
    EXPECT_EQ(record.prefs, FullPrefs());
}

// Builds one day's JSON array with the same value in every hour: Day(1, 3) gives [1,1,1].
std::string Day(int value, int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(value);
    return text + "]";
}

// Each day is malformed in its own way, or not at all, so one reply covers a full, short, long,
// mixed, wrongly typed and missing day.
TEST(SchedulerGetTest, FillsTheWeekDayMajor) {
    auto session = test::ConnectedSession();
    PreferencesRecord record;
    record.schedule.week[6].fill(9);  // replaced even though "sat" is missing
    const std::string reply =
        R"({"success":true,"enable_scheduler":true,"enable_max_download_speed":true,
            "max_download_speed":100,"enable_max_upload_speed":false,"max_upload_speed":20,
            "sun":)" +
        Day(0, 24) + R"(,"mon":)" + Day(1, 24) + R"(,"tue":)" + Day(2, 10) + R"(,"wed":)" +
        Day(3, 30) + R"(,"thu":[4,"4",null,4.5,4],"fri":{"0":1}})";
    // The null is the window, which is given only to reach actIndex in the positional initializer.
    RunAct(*session, RequestKind::PrefBundle, ActRun{reply, &record, nullptr, kSchedulerGet});

    const ScheduleRecord& s = record.schedule;
    EXPECT_TRUE(record.scheduleLoaded);
    EXPECT_TRUE(s.schedulerEnabled);
    EXPECT_TRUE(s.downloadLimitEnabled);
    EXPECT_EQ(s.downloadLimit, 100);
    EXPECT_FALSE(s.uploadLimitEnabled);
    EXPECT_EQ(s.uploadLimit, 20);
    std::array<std::int64_t, kScheduleHours> row{};
    // The first index is the day, with 0 for "sun" and 6 for "sat"; the second is the hour.
    EXPECT_EQ(s.week[0], row);
    row.fill(1);
    EXPECT_EQ(s.week[1], row);
    row.fill(0);
    std::fill(row.begin(), row.begin() + 10, 2);
    EXPECT_EQ(s.week[2], row);  // a short day gives 0 for the missing hours
    row.fill(3);
    EXPECT_EQ(s.week[3], row);  // extra hours ignored
    row.fill(0);
    // Of [4,"4",null,4.5,4] only positions 0 and 4 are whole numbers. Positions 1 to 3 read 0, and
    // so do hours 5 to 23, which the array lacks.
    row[0] = 4;
    row[4] = 4;
    EXPECT_EQ(s.week[4], row);  // elements of other types read 0
    row.fill(0);
    // "fri" is an object instead of an array and reads as a day of zeros, the same as the missing
    // "sat".
    EXPECT_EQ(s.week[5], row);
    EXPECT_EQ(s.week[6], row);
}

TEST(PrefBundleTest, EachActFillsItsPart) {
    auto session = test::ConnectedSession();
    PreferencesRecord record;
    RunAct(*session, RequestKind::PrefBundle, ActRun{kPrefReply, &record, nullptr, kGetPref});
    EXPECT_EQ(record.prefs, FullPrefs());
    EXPECT_TRUE(record.prefsLoaded);
    EXPECT_FALSE(record.scheduleLoaded);
    EXPECT_TRUE(record.sites.empty());

    // The same record goes through a second act, which must add the sites without disturbing the
    // preferences already read.
    RunAct(*session, RequestKind::PrefBundle,
           ActRun{R"({"success":true,"items":[{"enable":true,"name":"a"}]})", &record, nullptr,
                  kSiteList});
    ASSERT_EQ(record.sites.size(), 1u);
    EXPECT_EQ(record.prefs, FullPrefs());
    EXPECT_FALSE(record.scheduleLoaded);
}

TEST(PrefBundleTest, RefusedGetPrefLeavesPrefsButLaterActsStillFill) {
    auto session = test::ConnectedSession();
    PreferencesRecord record;
    auto first = RunAct(*session, RequestKind::PrefBundle,
                        ActRun{R"({"success":false})", &record, nullptr, kGetPref});
    EXPECT_EQ(first->transferResult, 0);  // reached the NAS: the bundle goes on
    EXPECT_EQ(record.prefs, DownloadPrefs{});
    EXPECT_FALSE(record.prefsLoaded);
    // One hour of one day is enough to mark the schedule as loaded: that flag tells that the act
    // was read, not that the reply was complete.
    RunAct(*session, RequestKind::PrefBundle,
           ActRun{R"({"success":true,"sun":[2]})", &record, nullptr, kSchedulerGet});
    EXPECT_TRUE(record.scheduleLoaded);
    EXPECT_EQ(record.schedule.week[0][0], 2);
    // A later success does not make the refused part read.
    EXPECT_FALSE(record.prefsLoaded);
}

// Success comes from the reply's envelope, so a bundle act without an output record still
// succeeds.
TEST(PrefBundleTest, WithoutARecordNothingIsRead) {
    auto session = test::ConnectedSession();
    for (std::size_t act : {kGetPref, kSchedulerGet, kSiteList}) {
        EXPECT_TRUE(
            RunAct(*session, RequestKind::PrefBundle, ActRun{kPrefReply, nullptr, nullptr, act})
                ->success);
    }
}

// The reply as JSON text with `change` applied.
std::string Changed(const std::string& reply, void (*change)(Json::Value&, const char*),
                    const char* member) {
    Json::Value doc;
    std::istringstream in(reply);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions that return
    // void.
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, nullptr));
    change(doc, member);
    return Json::writeString(Json::StreamWriterBuilder(), doc);
}

void Remove(Json::Value& doc, const char* member) {
    doc.removeMember(member);
}

// Gives the member a type it must not have. A text becomes an empty array, since another text
// would still be valid; anything else becomes the text "1", so port 51413 and a day's array both
// turn into "1".
void MakeText(Json::Value& doc, const char* member) {
    doc[member] = doc[member].isString() ? Json::Value(Json::arrayValue) : Json::Value("1");
}

// Only a read holding every member may be sent back whole: what was missing reads as 0, false
// or "" and would be set on the NAS.
TEST(GetPrefTest, CompleteOnlyWhenEveryMemberCameWithItsType) {
    // Uses a new session and record per call, so the answer depends on this reply alone.
    auto complete = [](const std::string& reply) {
        auto session = test::ConnectedSession();
        PreferencesRecord record;
        RunAct(*session, RequestKind::GetPref, ActRun{reply, &record});
        return record.prefsReplyComplete;
    };
    EXPECT_TRUE(complete(kPrefReply));
    EXPECT_FALSE(complete(R"({"success":true})"));
    EXPECT_FALSE(complete(R"({"success":false})"));
    for (const PrefField& field : PrefFields()) {
        const std::string key(field.key);
        SCOPED_TRACE(key);
        // The flags older NAS versions lack keep the record's value: their absence is allowed.
        EXPECT_EQ(complete(Changed(kPrefReply, Remove, key.c_str())), field.keptWhenAbsent);
        // The wrong type is tried only on members that must be present.
        if (!field.keptWhenAbsent) {
            EXPECT_FALSE(complete(Changed(kPrefReply, MakeText, key.c_str())));
        }
    }
    // The bundle's get-pref sets it the same way.
    auto session = test::ConnectedSession();
    PreferencesRecord record;
    RunAct(*session, RequestKind::PrefBundle, ActRun{kPrefReply, &record, nullptr, kGetPref});
    EXPECT_TRUE(record.prefsReplyComplete);
    // Reuses the record whose flag was just true: a later reply holding only the port must turn it
    // back to false.
    RunAct(*session, RequestKind::PrefBundle,
           ActRun{R"({"success":true,"port":1})", &record, nullptr, kGetPref});
    EXPECT_FALSE(record.prefsReplyComplete);
}

TEST(SchedulerGetTest, CompleteOnlyWithEverySettingAnd24HoursADay) {
    // Left without its closing brace, so that the loop can append the seven days before it is
    // added.
    std::string full = R"({"success":true,"enable_scheduler":true,"enable_max_download_speed":true,
        "max_download_speed":100,"enable_max_upload_speed":false,"max_upload_speed":20)";
    for (const char* day : {"sun", "mon", "tue", "wed", "thu", "fri", "sat"})
        full += std::string(",\"") + day + "\":" + Day(1, 24);
    full += "}";
    auto complete = [](const std::string& reply) {
        auto session = test::ConnectedSession();
        PreferencesRecord record;
        RunAct(*session, RequestKind::PrefBundle, ActRun{reply, &record, nullptr, kSchedulerGet});
        // A reply with only "success" does load the schedule, so the false expected for it comes
        // from the completeness flag.
        return record.scheduleLoaded && record.scheduleReplyComplete;
    };
    EXPECT_TRUE(complete(full));
    EXPECT_FALSE(complete(R"({"success":true})"));
    for (const char* member :
         {"enable_scheduler", "enable_max_download_speed", "max_download_speed",
          "enable_max_upload_speed", "max_upload_speed", "sun", "wed", "sat"}) {
        SCOPED_TRACE(member);
        EXPECT_FALSE(complete(Changed(full, Remove, member)));
        // MakeText turns flags, numbers and day arrays alike into the text "1", which is the wrong
        // type for each of them.
        EXPECT_FALSE(complete(Changed(full, MakeText, member)));
    }
    struct DayCase {
        const char* what;
        std::string hours;
        // The expected result. Hours beyond 24 are ignored, so 30 still count as complete, while
        // 23 leave one unset.
        bool complete;
    };
    const DayCase days[] = {
        {"23 hours", Day(1, 23), false},
        {"30 hours", Day(1, 30), true},
        {"an hour of another type", "[1,1,1,\"1\",1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]", false},
        {"a null hour", "[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,null]", false},
        {"an object", R"({"0":1})", false},
    };
    for (const DayCase& d : days) {
        SCOPED_TRACE(d.what);
        std::string reply = full;
        // The 6 is the length of "tue": with its quotes and colon, so the position is that of the
        // opening bracket.
        const std::size_t at = reply.find("\"tue\":") + 6;
        // Every day in the full reply was written by Day(1, 24), so its length covers exactly the
        // old array; the new text may be shorter or longer.
        reply.replace(at, Day(1, 24).size(), d.hours);
        EXPECT_EQ(complete(reply), d.complete);
    }
}

}  // namespace
}  // namespace tandrel
