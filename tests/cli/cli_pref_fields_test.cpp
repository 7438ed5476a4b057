// "prefs set" refusals word for word, every key with a value outside what it takes, the texts
// "prefs get" prints, what "prefs keys" lists, and every field of the table through "prefs set".

#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>
#include <string>

#include "tests/api/pref_patterns.h"
#include "tests/cli/run_process.h"
#include "tools/tandrel-cli/commands/pref_settings.h"

namespace tandrel::cli {
namespace {

TEST(CliPrefRefusalTest, EachKeyRefusesWhatItDoesNotTakeWithItsMessage) {
    struct Case {
        std::string assignment;
        std::string message;
    };
    const std::string longFolder = "/" + std::string(4095, 'f');
    const Case cases[] = {
        {"max_dl_number=0", "max_dl_number wants a whole number from 1 to 50"},
        {"max_dl_number=51", "max_dl_number wants a whole number from 1 to 50"},
        {"share_ratio=1000000", "share_ratio wants a whole number from 0 to 999999"},
        {"share_ratio=-1", "share_ratio wants a whole number from 0 to 999999"},
        {"port=0", "port wants a whole number from 1 to 65534"},
        {"port=65535", "port wants a whole number from 1 to 65534"},
        {"port=", "port wants a whole number from 1 to 65534"},
        {"port=+7000", "port wants a whole number from 1 to 65534"},
        {"port= 7000", "port wants a whole number from 1 to 65534"},
        {"port=1234567890123456789", "port wants a whole number from 1 to 65534"},
        {"max_dl_rate=1000000", "max_dl_rate wants a whole number from 0 to 999999"},
        {"max_dl_rate=12a", "max_dl_rate wants a whole number from 0 to 999999"},
        {"max_up_rate=1000000", "max_up_rate wants a whole number from 0 to 999999"},
        {"max_conn=10000", "max_conn wants a whole number from 0 to 9999"},
        {"max_conn_per_peer=10000", "max_conn_per_peer wants a whole number from 0 to 9999"},
        {"http_ftp_speed_limit=1000000",
         "http_ftp_speed_limit wants a whole number from 0 to 999999"},
        {"enable_share_ratio=1", "enable_share_ratio wants true or false"},
        {"enable_auto_remove=yes", "enable_auto_remove wants true or false"},
        {"enable_encryption=TRUE", "enable_encryption wants true or false"},
        {"enable_dht=", "enable_dht wants true or false"},
        {"enable_max_dl_rate=0", "enable_max_dl_rate wants true or false"},
        {"enable_max_up_rate=on", "enable_max_up_rate wants true or false"},
        {"enable_http_ftp_speed_limit=False", "enable_http_ftp_speed_limit wants true or false"},
        {"enable_apns=true ", "enable_apns wants true or false"},
        {"enable_watch=off", "enable_watch wants true or false"},
        {"default_dl_dir=", "default_dl_dir wants a folder of 1 to 4095 characters"},
        {"default_dl_dir=" + longFolder, "default_dl_dir wants a folder of 1 to 4095 characters"},
        {"watch_dir=", "watch_dir wants a folder of 1 to 4095 characters"},
        {"watch_dir=" + longFolder, "watch_dir wants a folder of 1 to 4095 characters"},
        // Not offered by the sheet either: it goes back as read.
        {"enable_guide=true", "unknown preference 'enable_guide' (see 'prefs get')"},
        {"Port=7000", "unknown preference 'Port' (see 'prefs get')"},
        {"=7000", "'=7000' is not KEY=VALUE"},
        {"port", "'port' is not KEY=VALUE"},
    };
    for (const Case& c : cases) {
        DownloadPrefs prefs;
        const DownloadPrefs before = prefs;
        EXPECT_EQ(ApplyPrefSetting(prefs, c.assignment), c.message) << c.assignment;
        EXPECT_EQ(prefs, before) << c.assignment;
    }
}

TEST(CliPrefTextsTest, EveryKeyInSetPrefOrderWithItsText) {
    DownloadPrefs p;
    p.shareRatioEnabled = true;
    p.maxDownloads = 7;
    p.guideEnabled = true;
    p.shareRatio = 150;
    p.defaultFolder = u"/Download/A & B \u4e0b";
    p.watchFolder = u"";
    p.port = 51413;
    p.dhtEnabled = true;
    p.maxDownloadRate = 2048;
    p.maxUploadRateEnabled = true;
    p.maxUploadRate = 512;
    p.maxConnections = 200;
    p.maxConnectionsPerPeer = 50;
    p.httpFtpLimit = 300;
    p.pushEnabled = true;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"enable_share_ratio", "true"},
        {"max_dl_number", "7"},
        {"enable_auto_remove", "false"},
        {"enable_guide", "true"},
        {"share_ratio", "150"},
        {"default_dl_dir", "/Download/A & B \u4e0b"},
        {"watch_dir", ""},
        {"port", "51413"},
        {"enable_encryption", "false"},
        {"enable_dht", "true"},
        {"enable_max_dl_rate", "false"},
        {"max_dl_rate", "2048"},
        {"enable_max_up_rate", "true"},
        {"max_up_rate", "512"},
        {"max_conn", "200"},
        {"max_conn_per_peer", "50"},
        {"enable_http_ftp_speed_limit", "false"},
        {"http_ftp_speed_limit", "300"},
        {"enable_apns", "true"},
        {"enable_watch", "false"},
    };
    EXPECT_EQ(PrefTexts(p), expected);
}

// What "prefs get" prints, given back to "prefs set", is the record again; the one field the
// sheet does not offer is refused and stays as it was.
TEST(CliPrefFieldsTest, EveryFieldRoundTripsThroughPrefsSet) {
    for (int k = 0; k < testing::kPrefPatterns; ++k) {
        const DownloadPrefs record = testing::PatternRecord(k);
        DownloadPrefs set;
        for (const auto& [key, text] : PrefTexts(record)) {
            const PrefField* field = FindPrefField(key);
            ASSERT_TRUE(field) << key;
            const std::string problem = ApplyPrefSetting(set, key + "=" + text);
            EXPECT_EQ(problem.empty(), field->editable) << key << ": " << problem;
        }
        DownloadPrefs expected = record;
        expected.guideEnabled = DownloadPrefs{}.guideEnabled;
        EXPECT_EQ(set, expected) << "record " << k;
    }
}

TEST(CliPrefFieldsTest, EachNumberTakesItsRangeAndNothingBeyond) {
    for (const PrefField& field : PrefFields()) {
        if (field.kind != PrefKind::kNumber) continue;
        const std::string key(field.key);
        const std::string refusal = key + " wants a whole number from " +
                                    std::to_string(field.lowest) + " to " +
                                    std::to_string(field.highest);
        for (const std::int64_t value : {field.lowest, field.highest}) {
            DownloadPrefs prefs;
            EXPECT_EQ(ApplyPrefSetting(prefs, key + "=" + std::to_string(value)), "") << key;
            EXPECT_EQ(prefs.*field.number, value) << key;
        }
        for (const std::int64_t value : {field.lowest - 1, field.highest + 1}) {
            DownloadPrefs prefs;
            EXPECT_EQ(ApplyPrefSetting(prefs, key + "=" + std::to_string(value)), refusal);
        }
    }
}

TEST(CliPrefKeysTest, ListsWhatPrefsSetTakesWithoutAskingTheNas) {
    const testing::ProcessResult text = testing::RunProcess(TANDREL_CLI_PATH, {"prefs", "keys"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out,
              "enable_share_ratio: true or false\n"
              "max_dl_number: a whole number from 1 to 50\n"
              "enable_auto_remove: true or false\n"
              "share_ratio: a whole number from 0 to 999999\n"
              "default_dl_dir: a folder of 1 to 4095 characters\n"
              "watch_dir: a folder of 1 to 4095 characters\n"
              "port: a whole number from 1 to 65534\n"
              "enable_encryption: true or false\n"
              "enable_dht: true or false\n"
              "enable_max_dl_rate: true or false\n"
              "max_dl_rate: a whole number from 0 to 999999\n"
              "enable_max_up_rate: true or false\n"
              "max_up_rate: a whole number from 0 to 999999\n"
              "max_conn: a whole number from 0 to 9999\n"
              "max_conn_per_peer: a whole number from 0 to 9999\n"
              "enable_http_ftp_speed_limit: true or false\n"
              "http_ftp_speed_limit: a whole number from 0 to 999999\n"
              "enable_apns: true or false\n"
              "enable_watch: true or false\n");

    const testing::ProcessResult json =
        testing::RunProcess(TANDREL_CLI_PATH, {"--json", "prefs", "keys"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    Json::Value doc;
    std::istringstream in(json.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, nullptr)) << json.out;
    EXPECT_TRUE(doc["ok"].asBool());
    ASSERT_EQ(doc["keys"].size(), 19u);
    const Json::Value& port = doc["keys"][6];
    EXPECT_EQ(port["key"].asString(), "port");
    EXPECT_EQ(port["kind"].asString(), "number");
    EXPECT_EQ(port["lowest"].asInt64(), 1);
    EXPECT_EQ(port["highest"].asInt64(), 65534);
    const Json::Value& folder = doc["keys"][4];
    EXPECT_EQ(folder["kind"].asString(), "folder");
    EXPECT_EQ(folder["highest"].asInt64(), 4095);
    EXPECT_EQ(doc["keys"][0]["kind"].asString(), "flag");
    EXPECT_FALSE(doc["keys"][0].isMember("highest"));
}

}  // namespace
}  // namespace tandrel::cli
