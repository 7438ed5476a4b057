// Haulbay's preferences and weekly schedule: what a NAS fresh from the box reports, the bodies
// the preferences sheet sends, and the values it refuses.

#include <gtest/gtest.h>

#include "tests/sim/haulbay_harness.h"

namespace tandrel::sim::testing {
namespace {

// Exercises the preference and schedule acts of a simulated NAS by sending form bodies and reading
// the settings back as JSON. Accepted bodies are checked by a set act followed by a get act, and
// in one case by the folder a new task ends up in. Refused bodies are checked by comparing the
// complete settings before and after, so a body with one bad field must change nothing. Folders
// have to be created before a preference can point to them. Each test starts from a NAS of its
// own, so no setting carries over.
constexpr const char* kDays[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

// The set-pref body of the preferences sheet, with the two folder pairs escaped.
std::string SheetBody(const std::string& port = "6881", const std::string& dir = "/Download") {
    // The port is inserted as given, which lets a test send text that is not a number. The folder
    // is escaped because it may contain slashes and spaces.
    return "enable_share_ratio=true&max_dl_number=7&enable_auto_remove=false&enable_guide=true&"
           "share_ratio=250&default_dl_dir=" +
           Escaped(dir) + "&watch_dir=&port=" + port +
           "&enable_encryption=false&enable_dht=true&enable_max_dl_rate=true&max_dl_rate=900&"
           "enable_max_up_rate=false&max_up_rate=80&max_conn=300&max_conn_per_peer=40&"
           "enable_http_ftp_speed_limit=false&http_ftp_speed_limit=100&enable_apns=true&"
           "enable_watch=false&";
}

class PreferenceActsTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
    // harness that is ready.
    void SetUp() override { ASSERT_TRUE(nas.ready()) << nas.problem(); }
    HaulbayHarness nas;
};

TEST_F(PreferenceActsTest, AFreshNasReportsEveryPreference) {
    const Json::Value prefs = nas.Downloads("get-pref", "");
    ASSERT_TRUE(Succeeded(prefs)) << prefs;
    for (const char* name : {"max_dl_number", "share_ratio", "port", "max_dl_rate", "max_up_rate",
                             "max_conn", "max_conn_per_peer", "http_ftp_speed_limit"}) {
        // The JSON type matters here, not just the presence: a number sent as a string would fail,
        // and so would a missing member.
        EXPECT_TRUE(prefs[name].isInt()) << name;
    }
    for (const char* name :
         {"enable_share_ratio", "enable_auto_remove", "enable_guide", "enable_encryption",
          "enable_dht", "enable_max_dl_rate", "enable_max_up_rate", "enable_http_ftp_speed_limit",
          "enable_watch", "enable_apns"}) {
        EXPECT_TRUE(prefs[name].isBool()) << name;
    }
    EXPECT_EQ(prefs["default_dl_dir"].asString(), "/Download");
    EXPECT_EQ(prefs["watch_dir"].asString(), "");
    // The range from 1 to 50 matches the refusals below, where 0 and 51 downloads are turned away.
    EXPECT_GE(prefs["max_dl_number"].asInt(), 1);
    EXPECT_LE(prefs["max_dl_number"].asInt(), 50);
}

TEST_F(PreferenceActsTest, TheSheetsBodyIsStored) {
    // The folder must exist first, since set-pref refuses a default folder that is missing.
    ASSERT_TRUE(Succeeded(nas.CreateDir("dest_path=%2FPublic&dest_folder=Films%202014")));
    ASSERT_TRUE(Succeeded(nas.Downloads("set-pref", SheetBody("51413", "/Public/Films 2014"))));
    const Json::Value prefs = nas.Downloads("get-pref", "");
    EXPECT_EQ(prefs["max_dl_number"].asInt(), 7);
    EXPECT_EQ(prefs["share_ratio"].asInt(), 250);
    EXPECT_EQ(prefs["port"].asInt(), 51413);
    EXPECT_EQ(prefs["default_dl_dir"].asString(), "/Public/Films 2014");
    EXPECT_FALSE(prefs["enable_encryption"].asBool());
    EXPECT_TRUE(prefs["enable_max_dl_rate"].asBool());
    EXPECT_EQ(prefs["max_dl_rate"].asInt(), 900);
    EXPECT_TRUE(prefs["enable_apns"].asBool());
    // A new task without a folder goes to the new default.
    const int id = nas.AddSample("orbital-linux-dvd");
    // Reading the task back shows that the preference is really used, not only stored and
    // reported.
    EXPECT_EQ(nas.Downloads("torrent-info", "id=" + std::to_string(id))["download_dir"].asString(),
              "/Public/Films 2014");
}

TEST_F(PreferenceActsTest, AFolderNameInUtf8SurvivesTheBody) {
    ASSERT_TRUE(Succeeded(nas.CreateDir("dest_path=%2FDownload&dest_folder=Caf%C3%A9")));
    // A body with a single field is accepted, so set-pref does not need the complete sheet. The
    // escaped %C3%A9 must come back as the two raw bytes C3 A9.
    ASSERT_TRUE(Succeeded(nas.Downloads("set-pref", "default_dl_dir=%2FDownload%2FCaf%C3%A9")));
    EXPECT_EQ(nas.Downloads("get-pref", "")["default_dl_dir"].asString(), "/Download/Caf\xC3\xA9");
}

struct PrefRefusal {
    const char* name;
    std::string body;
    // 5003 stands for a value that is malformed or out of range, 5606 for a folder that is
    // missing, relative or left empty while watching is on. A path that is too long counts as a
    // bad value: a slash and 4095 letters make 4096 characters.
    int errorCode;
};

void PrintTo(const PrefRefusal& c, std::ostream* os) {
    *os << c.name;
}

class PreferenceRefusalTest : public ::testing::TestWithParam<PrefRefusal> {};

// In the bodies built by SheetBody many valid fields come before the bad port, for example
// max_dl_number=7. Comparing the whole reply shows that none of them was applied before the
// refusal.
TEST_P(PreferenceRefusalTest, LeavesEveryPreferenceAsItWas) {
    HaulbayHarness nas;
    ASSERT_TRUE(nas.ready()) << nas.problem();
    const Json::Value before = nas.Downloads("get-pref", "");
    EXPECT_EQ(ErrorCode(nas.Downloads("set-pref", GetParam().body)), GetParam().errorCode);
    EXPECT_EQ(nas.Downloads("get-pref", ""), before);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bodies, PreferenceRefusalTest, ::testing::Values(
    PrefRefusal{"port_left_empty_sends_0", SheetBody("0"), 5003},
    PrefRefusal{"port_65536", SheetBody("65536"), 5003},
    PrefRefusal{"port_not_a_number", SheetBody("68x1"), 5003},
    PrefRefusal{"fifty_one_downloads", "max_dl_number=51", 5003},
    PrefRefusal{"no_downloads", "max_dl_number=0", 5003},
    PrefRefusal{"share_ratio_million", "share_ratio=1000000", 5003},
    PrefRefusal{"negative_rate", "max_dl_rate=-1", 5003},
    PrefRefusal{"boolean_as_number", "enable_dht=1", 5003},
    PrefRefusal{"boolean_in_capitals", "enable_dht=TRUE", 5003},
    PrefRefusal{"no_connections", "max_conn=0", 5003},
    PrefRefusal{"missing_default_folder", SheetBody("6881", "/Download/None"), 5606},
    PrefRefusal{"relative_default_folder", "default_dl_dir=Download", 5606},
    PrefRefusal{"watching_without_folder", "enable_watch=true&watch_dir=", 5606},
    PrefRefusal{"missing_watch_folder", "watch_dir=%2FNone", 5606},
    PrefRefusal{"folder_past_4095", "default_dl_dir=/" + std::string(4095, 'd'), 5003}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST_F(PreferenceActsTest, TheScheduleIsStoredAsTheEditorSendsIt) {
    Json::Value schedule = nas.Downloads("torrent-scheduler-get", "");
    ASSERT_TRUE(Succeeded(schedule)) << schedule;
    // A fresh schedule is switched off but already complete, with 24 entries for each day.
    EXPECT_FALSE(schedule["enable_scheduler"].asBool());
    for (const char* day : {"sun", "mon", "tue", "wed", "thu", "fri", "sat"}) {
        ASSERT_EQ(schedule[day].size(), 24u) << day;
        EXPECT_EQ(schedule[day][0].asInt(), 1);
    }
    std::string body =
        "enable_scheduler=true&enable_max_download_speed=true&max_download_speed=300&"
        "enable_max_upload_speed=true&max_upload_speed=30&";
    // Each hour gets a mode from 1 to 4, shifted by one from day to day: Sunday starts 1,2,3,4 and
    // Monday 2,3,4,1. Mixed-up days or shifted hours would therefore show. For day 2 and hour 3
    // the value is 1 + 5 % 4 = 2. Every value is followed by a comma, so the parser has to accept
    // one after the last hour.
    for (int day = 0; day < 7; ++day) {
        body += std::string(kDays[day]) + "=";
        for (int hour = 0; hour < 24; ++hour)
            body += std::to_string(1 + (day + hour) % 4) + ",";
        body += "&";
    }
    ASSERT_TRUE(Succeeded(nas.Downloads("torrent-scheduler-set", body)));
    schedule = nas.Downloads("torrent-scheduler-get", "");
    EXPECT_TRUE(schedule["enable_scheduler"].asBool());
    EXPECT_EQ(schedule["max_download_speed"].asInt(), 300);
    EXPECT_EQ(schedule["max_upload_speed"].asInt(), 30);
    for (int day = 0; day < 7; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            // The same formula gives the expected value, so the modes need not be kept from the
            // loop that built the body.
            EXPECT_EQ(schedule[kDays[day]][hour].asInt(), 1 + (day + hour) % 4);
        }
    }
}

// There is no error code here because each of these refusals answers 5003.
struct ScheduleRefusal {
    const char* name;
    std::string body;
};

void PrintTo(const ScheduleRefusal& c, std::ostream* os) {
    *os << c.name;
}

class ScheduleRefusalTest : public ::testing::TestWithParam<ScheduleRefusal> {};

// The bodies that begin with enable_scheduler=true would switch on a schedule that is off by
// default. An unchanged reply shows that this valid part was not applied either.
TEST_P(ScheduleRefusalTest, LeavesTheScheduleAsItWas) {
    HaulbayHarness nas;
    ASSERT_TRUE(nas.ready()) << nas.problem();
    const Json::Value before = nas.Downloads("torrent-scheduler-get", "");
    EXPECT_EQ(ErrorCode(nas.Downloads("torrent-scheduler-set", GetParam().body)), 5003);
    EXPECT_EQ(nas.Downloads("torrent-scheduler-get", ""), before);
}

// Each value ends with a comma, so Hours(3) gives "2,2,2,". The default 2 is a valid mode, which
// leaves the count as the only fault in the lists of 23 and 25. Hours(23) followed by "5," has the
// right 24 entries, so there only the mode is wrong.
std::string Hours(int count, const std::string& value = "2") {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += value + ",";
    return text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bodies, ScheduleRefusalTest, ::testing::Values(
    ScheduleRefusal{"twenty_three_hours", "enable_scheduler=true&sun=" + Hours(23)},
    ScheduleRefusal{"twenty_five_hours", "enable_scheduler=true&sun=" + Hours(25)},
    ScheduleRefusal{"mode_zero", "enable_scheduler=true&mon=" + Hours(24, "0")},
    ScheduleRefusal{"mode_five", "enable_scheduler=true&mon=" + Hours(23) + "5,"},
    ScheduleRefusal{"gap_in_hours", "enable_scheduler=true&tue=1,,1"},
    ScheduleRefusal{"speed_past_limit", "enable_scheduler=true&max_download_speed=1000000"},
    ScheduleRefusal{"switch_not_boolean", "enable_scheduler=yes&sun=" + Hours(24)}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

}  // namespace
}  // namespace tandrel::sim::testing
