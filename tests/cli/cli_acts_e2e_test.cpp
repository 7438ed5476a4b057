// tandrel-cli against a simulated NAS with sample data: every command family end to end, with
// its text or JSON output, its exit code and the NAS's state afterwards.

#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/families/pref_fields.h"
#include "sim/nas_simulator.h"
#include "tests/cli/run_process.h"

namespace tandrel::testing {
namespace {

// Starts the real tandrel-cli as a child process for each command, while the simulated NAS runs
// inside the test process. Cli() adds the address and the login, CliJson() also asks for JSON and
// checks it against the exit code, and Task() looks up one row of a fresh list. Because each
// command is a new process, state carries over between commands only through the NAS, so reading
// it back with a second command shows what the first one really changed. Failures are set on the
// simulator before the command that is to meet them.
std::string Bytes(const std::string& text) {
    return std::to_string(text.size()) + ":" + text;
}

// A simulator with sample data and one account for each test. The tests rely on the sample's ids,
// names and counts, so a change to that data has to be followed here.
class CliActsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::SimConfig config;
        config.httpsPort = -1;
        config.sampleData = true;
        config.accounts.push_back({"carol", "pw", true, false});
        sim_ = std::make_unique<sim::NasSimulator>(config);
        std::string error;
        ASSERT_TRUE(sim_->Start(&error)) << error;
        // Process id and test name keep tests that run at the same time out of each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("tandrel-cli-acts-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        sim_->Stop();
        std::filesystem::remove_all(dir_);
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(sim_->httpPort()); }
    // The options common to all commands go before the command word. The password travels in the
    // environment and not in the argument list.
    ProcessResult Cli(std::vector<std::string> args) {
        std::vector<std::string> all = {"--nas", Base(), "--user", "carol"};
        all.insert(all.end(), args.begin(), args.end());
        return RunProcess(TANDREL_CLI_PATH, all, {"TANDREL_PASSWORD=pw"});
    }
    // Runs a command with --json; its output must be one JSON document.
    Json::Value CliJson(std::vector<std::string> args, int expectedExit = 0) {
        // Goes in at the front, which puts the command word at args[1] for the message below.
        args.insert(args.begin(), "--json");
        const ProcessResult r = Cli(args);
        EXPECT_EQ(r.exitCode, expectedExit) << args[1] << ": " << r.err;
        Json::Value json;
        std::istringstream in(r.out);
        EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &json, nullptr)) << r.out;
        // The JSON must tell the same story as the exit code: ok is true for exit code 0 and for
        // no other.
        EXPECT_EQ(json["ok"].asBool(), expectedExit == 0);
        return json;
    }
    // Gives the task's row, or a null value when the NAS has no such task, so the tests check for
    // a removed task with isNull(). Each call runs the program once more and so sees the current
    // state.
    Json::Value Task(const std::string& id) {
        // Kept in a named variable: looping over CliJson(...)["tasks"] directly would leave the
        // loop with a reference into a destroyed temporary.
        const Json::Value list = CliJson({"list"});
        for (const Json::Value& t : list["tasks"]) {
            if (t["id"].asString() == id) return t;
        }
        return Json::Value();
    }
    std::string WriteTorrent(const std::string& name) {
        // Bencode by hand, where Bytes("abc") gives 3:abc. The keys of the info dictionary must
        // stay sorted. A length of 500000 with pieces of 262144 bytes makes two pieces, and at 20
        // bytes per SHA-1 hash that is the 40 bytes of pieces; a new length may need another
        // count.
        const std::string bytes = "d8:announce" + Bytes("http://tracker.invalid/announce") +
                                  "4:infod6:lengthi500000e4:name" + Bytes(name) +
                                  "12:piece lengthi262144e6:pieces" + Bytes(std::string(40, 'A')) +
                                  "ee";
        const std::filesystem::path path = dir_ / (name + ".torrent");
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::unique_ptr<sim::NasSimulator> sim_;
    std::filesystem::path dir_;
};

TEST_F(CliActsTest, ListShowsBothKindsOfIdsAndFilters) {
    const Json::Value list = CliJson({"list"});
    ASSERT_GE(list["tasks"].size(), 8u);
    // Torrents have plain numbers as ids, HTTP tasks an HF in front.
    EXPECT_FALSE(Task("1").isNull());
    EXPECT_EQ(Task("HF1")["type"].asString(), "HTTP");
    EXPECT_TRUE(list.isMember("totalDownloadSpeed"));

    const Json::Value filtered = CliJson({"list", "--filter", "Orchard"});
    ASSERT_EQ(filtered["tasks"].size(), 1u);
    EXPECT_EQ(filtered["tasks"][0]["name"].asString(), "Winter Orchard");

    const ProcessResult text = Cli({"list"});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("HF1"), std::string::npos);
    EXPECT_NE(text.out.find("Open Movie Collection"), std::string::npos);
}

TEST_F(CliActsTest, InfoGivesTheTorrentsFolderAndFiles) {
    const Json::Value info = CliJson({"info", "1"});
    EXPECT_EQ(info["task"]["name"].asString(), "Open Movie Collection");
    EXPECT_EQ(info["torrent"]["downloadFolder"].asString(), "/Download/Movies");
    ASSERT_EQ(info["torrent"]["files"].size(), 4u);
    EXPECT_EQ(info["torrent"]["files"][3]["name"].asString(), "README.txt");
    // An HTTP task has its row only.
    EXPECT_FALSE(CliJson({"info", "HF1"}).isMember("torrent"));
    // An unknown id is a failed command with exit code 1, and the message names the id.
    const Json::Value missing = CliJson({"info", "999"}, 1);
    EXPECT_NE(missing["message"].asString().find("999"), std::string::npos);
}

TEST_F(CliActsTest, PauseStartRemoveAndQueueChangeTheTasks) {
    // One command takes ids of both kinds together, and each must reach its own kind of task.
    EXPECT_EQ(Cli({"pause", "1", "HF1"}).exitCode, 0);
    EXPECT_EQ(Task("1")["status"].asString(), "Paused");
    EXPECT_EQ(Task("HF1")["status"].asString(), "Paused");
    EXPECT_EQ(Cli({"start", "1", "HF1"}).exitCode, 0);
    // Only no longer paused is asked for, since the status that follows depends on the task.
    EXPECT_NE(Task("1")["status"].asString(), "Paused");
    EXPECT_NE(Task("HF1")["status"].asString(), "Paused");

    const Json::Int64 before = Task("1")["position"].asInt64();
    EXPECT_EQ(Cli({"queue", "down", "1", "HF1"}).exitCode, 0);
    // Down means a higher position number, here by exactly one.
    EXPECT_EQ(Task("1")["position"].asInt64(), before + 1);

    const Json::Value removed = CliJson({"remove", "--with-data", "4", "HF2"});
    // Two ids of different kinds lead to two acts, one for the torrent and one for the HTTP task.
    EXPECT_EQ(removed["acts"].size(), 2u);
    EXPECT_TRUE(Task("4").isNull());
    EXPECT_TRUE(Task("HF2").isNull());
}

TEST_F(CliActsTest, AddUploadsAFileThenAddsItToTheDefaultFolder) {
    const std::string file = WriteTorrent("cli-test.iso");
    const Json::Value added = CliJson({"add", file});
    EXPECT_EQ(added["folder"].asString(), "/Download");
    ASSERT_EQ(added["items"].size(), 1u);
    EXPECT_TRUE(added["items"][0]["added"].asBool());
    bool listed = false;
    // Read back from the NAS, because the add command's own word would not prove that the task
    // exists.
    const Json::Value list = CliJson({"list"});
    for (const Json::Value& t : list["tasks"]) {
        listed = listed || t["name"].asString() == "cli-test.iso";
    }
    EXPECT_TRUE(listed);
    std::string addBody;
    for (const sim::LoggedRequest& r : sim_->Requests()) {
        if (r.act == "torrent-add") addBody = r.body;
    }
    // Start and end are checked apart; between them is the stored name, which the NAS chooses.
    EXPECT_EQ(addBody.rfind("download_dir=%2FDownload&enable_top_queue=false&torrent=", 0), 0u)
        << addBody;
    EXPECT_TRUE(addBody.ends_with("&file_unwanted=")) << addBody;

    // The same torrent again: the NAS has it already.
    const ProcessResult again = Cli({"add", file});
    // The upload alone would not fail for a torrent the NAS knows; it is the add that is refused,
    // and the command passes this on as exit code 1.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("This torrent has been added already"), std::string::npos)
        << again.err;
}

TEST_F(CliActsTest, AddByUrlAndMagnetIntoAFolderOfOurChoice) {
    // The blank and the ampersand in the name show whether the folder is escaped on its way into
    // the requests.
    EXPECT_EQ(CliJson({"folders", "mkdir", "/Download", "A & B"})["ok"].asBool(), true);
    // One failed item is enough for exit code 1, yet the other item is still added: a failure
    // doesn't stop the rest or undo it.
    const Json::Value added = CliJson(
        {"add", "--dir", "/Download/A & B", Base() + "/sim/torrents/orbital-linux-dvd.torrent",
         "magnet:?xt=urn:btih:00112233445566778899aabbccddeeff00112233&dn=Magnet+Test"},
        1);  // the DVD is a sample task already
    ASSERT_EQ(added["items"].size(), 2u);
    EXPECT_FALSE(added["items"][0]["added"].asBool());
    EXPECT_TRUE(added["items"][1]["added"].asBool());

    // A torrent larger than the volume.
    const ProcessResult full = Cli({"add", Base() + "/sim/torrents/deep-space-survey.torrent"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_NE(full.err.find("Destination data volume full"), std::string::npos) << full.err;
    // Not a torrent at all.
    const std::filesystem::path junk = dir_ / "junk.torrent";
    std::ofstream(junk) << "not bencode";
    const ProcessResult bad = Cli({"add", junk.string()});
    // A file that is no torrent fails in the upload step, so the message differs from the two
    // above, which come from the add.
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("Unable to upload torrent file"), std::string::npos) << bad.err;
}

TEST_F(CliActsTest, LinksAddCreatesHttpTasks) {
    // Counted first, so the test holds whatever number of tasks the sample has.
    const size_t before = CliJson({"list"})["tasks"].size();
    const Json::Value added = CliJson({"links", "add", "http://files.example.org/a/setup-2.0.exe",
                                       "ftp://ftp.example.org/b.iso"});
    EXPECT_EQ(added["folder"].asString(), "/Download");
    EXPECT_EQ(CliJson({"list"})["tasks"].size(), before + 2);
}

TEST_F(CliActsTest, PrefsSetChangesOnlyTheGivenKeys) {
    const Json::Value before = CliJson({"prefs", "get"})["prefs"];
    ASSERT_EQ(before.size(), 20u);
    // The NAS takes only a default folder that exists.
    EXPECT_EQ(Cli({"prefs", "set", "default_dl_dir=/Download/A & B"}).exitCode, 1);
    // Once the folder exists, the value refused above is accepted.
    CliJson({"folders", "mkdir", "/Download", "A & B"});
    CliJson({"prefs", "set", "port=7000", "default_dl_dir=/Download/A & B", "enable_dht=false"});
    const Json::Value after = CliJson({"prefs", "get"})["prefs"];
    EXPECT_EQ(after["port"].asInt(), 7000);
    EXPECT_EQ(after["default_dl_dir"].asString(), "/Download/A & B");
    EXPECT_FALSE(after["enable_dht"].asBool());
    // The command sends the whole record back, so a key that was lost or mangled on the way would
    // show up here as changed, although nobody asked for it.
    for (const std::string& key : before.getMemberNames()) {
        if (key == "port" || key == "default_dl_dir" || key == "enable_dht") continue;
        EXPECT_EQ(after[key], before[key]) << key;
    }
    sim_->SetFailure("set-pref", sim::FailMode::Fail);
    const ProcessResult failed = Cli({"prefs", "set", "port=7001"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("Unable to apply settings"), std::string::npos) << failed.err;
}

// Every key "prefs set" takes, changed at once, reaches the NAS and comes back from "prefs get".
TEST_F(CliActsTest, PrefsSetOfEveryKeyComesBackFromPrefsGet) {
    const Json::Value before = CliJson({"prefs", "get"})["prefs"];
    std::vector<std::string> args = {"prefs", "set"};
    // Starts as a copy of what the NAS holds, so a key that can't be edited is expected to stay as
    // it is.
    Json::Value expected = before;
    for (const PrefField& field : PrefFields()) {
        if (!field.editable) continue;
        const std::string key(field.key);
        const Json::Value& held = before[key];
        std::string text;
        switch (field.kind) {
            case PrefKind::kFlag:
                text = held.asBool() ? "false" : "true";
                expected[key] = !held.asBool();
                break;
            case PrefKind::kNumber: {
                // Another value, never 0: the NAS takes no connection limit of 0.
                const std::int64_t now = held.asInt64();
                // One more than now, or one less than the highest when already there: 7000 becomes
                // 7001, and a value equal to field.highest becomes highest - 1. The inner max
                // lifts a result below 1, so -1 becomes 1 and not 0.
                const std::int64_t next =
                    now < field.highest ? std::max<std::int64_t>(now + 1, 1) : field.highest - 1;
                text = std::to_string(next);
                expected[key] = static_cast<Json::Int64>(next);
                break;
            }
            case PrefKind::kFolder:
                // Folders the sample NAS has.
                text = key == "default_dl_dir" ? "/Download/Movies" : "/Public/Films 2014";
                expected[key] = text;
                break;
        }
        // A value equal to the old one would let the test pass even if the key were never sent.
        ASSERT_NE(expected[key], held) << key;
        args.push_back(key + "=" + text);
    }
    // The 2 are the words prefs and set, the 19 the editable keys. A new preference has to be
    // counted here.
    ASSERT_EQ(args.size(), 2u + 19u);
    // The command's own answer is checked first, then a fresh read, so an answer that only repeats
    // the arguments is not enough.
    EXPECT_EQ(CliJson(args)["prefs"], expected);
    EXPECT_EQ(CliJson({"prefs", "get"})["prefs"], expected);
}

TEST_F(CliActsTest, ScheduleGetGivesTheWeek) {
    const Json::Value schedule = CliJson({"schedule", "get"})["schedule"];
    for (const char* day : {"sun", "mon", "tue", "wed", "thu", "fri", "sat"}) {
        ASSERT_EQ(schedule[day].size(), 24u) << day;
        // One mode for each hour of the day, with 1 to 4 as the possible values.
        for (const Json::Value& mode : schedule[day]) {
            EXPECT_GE(mode.asInt(), 1);
            EXPECT_LE(mode.asInt(), 4);
        }
    }
    EXPECT_TRUE(schedule.isMember("max_download_speed"));
}

TEST_F(CliActsTest, ScheduleSetThenGetRoundTrips) {
    const Json::Value before = CliJson({"schedule", "get"})["schedule"];
    // A mode above 4 is a mistake in the command line and gives exit code 2, where a refusal by
    // the NAS gives 1.
    EXPECT_EQ(Cli({"schedule", "set", "mon=9"}).exitCode, 2);
    // Later arguments win over earlier ones, and both ends of an hour range belong to it:
    // all:0-7=3 sets eight hours on each day, then sat=4 replaces the whole Saturday, including
    // those eight.
    const Json::Value set = CliJson({"schedule", "set", "enable_scheduler=true", "all:0-7=3",
                                     "wed:10-12=2", "sat=4", "max_upload_speed=64"})["schedule"];
    const Json::Value after = CliJson({"schedule", "get"})["schedule"];
    EXPECT_EQ(after, set);
    EXPECT_TRUE(after["enable_scheduler"].asBool());
    EXPECT_EQ(after["max_upload_speed"].asInt(), 64);
    // A limit that was not named keeps its value, like the hours that were not named.
    EXPECT_EQ(after["max_download_speed"], before["max_download_speed"]);
    const char* days[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    for (int day = 0; day < 7; ++day) {
        for (Json::ArrayIndex hour = 0; hour < 24; ++hour) {
            // Applies the arguments in their order. Wednesday at 10 gives 2, Saturday at 3 gives
            // first 3 and then 4, and Monday at 9 keeps what it had before.
            int expected = hour <= 7 ? 3 : before[days[day]][hour].asInt();
            if (day == 3 && hour >= 10 && hour <= 12) expected = 2;
            if (day == 6) expected = 4;
            EXPECT_EQ(after[days[day]][hour].asInt(), expected) << days[day] << " " << hour;
        }
    }
    sim_->SetFailure("torrent-scheduler-set", sim::FailMode::Fail);
    const ProcessResult failed = Cli({"schedule", "set", "sun=1"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("Unable to apply settings"), std::string::npos) << failed.err;
}

// A read that lacks members would send 0, false and "" back as the NAS's own values: the
// commands that send a whole record refuse, and nothing reaches the NAS.
TEST_F(CliActsTest, IncompleteReadsAreNeverSentBack) {
    // A read that comes back empty, the command that depends on it, the writes that must then not
    // happen, and a part of the message the user gets.
    struct Case {
        const char* readAct;
        std::vector<std::string> command;
        std::vector<std::string> unsent;  // acts that must not arrive
        std::string message;
    };
    const Case cases[] = {
        {"get-pref",
         {"prefs", "set", "port=7000"},
         {"set-pref"},
         "preferences came back incomplete"},
        {"torrent-scheduler-get",
         {"schedule", "set", "sun=1"},
         {"torrent-scheduler-set"},
         "download schedule came back incomplete"},
        // No default folder to add to: nothing is uploaded or added.
        {"get-pref",
         {"add", WriteTorrent("complete")},
         {"torrent-upload", "torrent-add", "torrent-add-url"},
         "default download folder could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command[0]);
        sim_->ClearFailures();
        // The reply reports success but lacks its members, so a check of the success flag alone
        // would not catch it.
        sim_->SetFailure(c.readAct, sim::FailMode::EmptySuccess);
        // Cleared for each case, so that the search for forbidden acts sees this command's
        // requests only.
        sim_->ClearRequests();
        const ProcessResult r = Cli(c.command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        bool read = false;
        for (const sim::LoggedRequest& request : sim_->Requests()) {
            // The command must have got as far as the read. Had it failed earlier, the absence of
            // writes would prove nothing.
            read = read || request.act == c.readAct;
            for (const std::string& act : c.unsent)
                EXPECT_NE(request.act, act);
        }
        EXPECT_TRUE(read);

        // The same refusal with --json, where the message stands in the output and not on the
        // error stream.
        std::vector<std::string> json = c.command;
        json.insert(json.begin(), "--json");
        const ProcessResult j = Cli(json);
        EXPECT_EQ(j.exitCode, 1);
        EXPECT_NE(j.out.find(c.message), std::string::npos) << j.out;
    }
    // With the full reply again the same commands go through.
    sim_->ClearFailures();
    // Shows that the empty replies caused the refusals, and not the arguments.
    EXPECT_EQ(Cli({"prefs", "set", "port=7000"}).exitCode, 0);
    EXPECT_EQ(Cli({"schedule", "set", "sun=1"}).exitCode, 0);
}

TEST_F(CliActsTest, SearchesStartListGiveResultsAndGo) {
    const Json::Value list = CliJson({"search", "list"});
    ASSERT_EQ(list["searches"].size(), 1u);
    EXPECT_EQ(list["searches"][0]["keyword"].asString(), "documentary");

    const Json::Value results = CliJson({"search", "results", "documentary"});
    ASSERT_GT(results["results"].size(), 0u);
    for (const Json::Value& r : results["results"]) {
        // The titles must come without the bold tags of the search page.
        EXPECT_EQ(r["title"].asString().find("<b>"), std::string::npos);
        EXPECT_FALSE(r["torrent"].asString().empty());
    }

    const Json::Value started = CliJson({"search", "start", "linux & more"});
    EXPECT_TRUE(started["started"].asBool());
    // Starting a search that exists already is no error: the exit code is still 0, but started is
    // false and the list below has grown by one only.
    EXPECT_FALSE(CliJson({"search", "start", "linux & more"})["started"].asBool());
    EXPECT_EQ(CliJson({"search", "list"})["searches"].size(), 2u);
    CliJson({"search", "delete", "linux & more"});
    EXPECT_EQ(CliJson({"search", "list"})["searches"].size(), 1u);

    const ProcessResult unknown = Cli({"search", "delete", "never searched"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("The keyword does not exist."), std::string::npos) << unknown.err;
    // Asking for the results of an unknown keyword fails as deleting it does; it is not answered
    // with an empty list.
    EXPECT_EQ(CliJson({"search", "results", "never searched"}, 1)["ok"].asBool(), false);
}

TEST_F(CliActsTest, RssFeedsItemsAddRemoveAndFilters) {
    const Json::Value feeds = CliJson({"rss", "feeds"})["feeds"];
    ASSERT_EQ(feeds.size(), 3u);
    const std::string firstId = std::to_string(feeds[0]["id"].asInt64());
    EXPECT_GT(CliJson({"rss", "items", firstId})["items"].size(), 0u);
    EXPECT_EQ(Cli({"rss", "items", "999"}).exitCode, 1);

    // The title holds an ampersand and an equals sign and the address has a query of its own, so
    // any missing escape would cut one of them short.
    CliJson({"rss", "add", "Tom & Jerry=1", "http://feeds.example.org/tj.rss?a=1&b=2"});
    const Json::Value more = CliJson({"rss", "feeds"})["feeds"];
    ASSERT_EQ(more.size(), 4u);
    // Stays -1 when the feed is not found, which stops the test below before it removes a feed by
    // a wrong id.
    Json::Int64 newId = -1;
    for (const Json::Value& f : more) {
        if (f["title"].asString() == "Tom & Jerry=1") {
            newId = f["id"].asInt64();
            EXPECT_EQ(f["url"].asString(), "http://feeds.example.org/tj.rss?a=1&b=2");
        }
    }
    ASSERT_GE(newId, 0);
    CliJson({"rss", "remove", std::to_string(newId)});
    EXPECT_EQ(CliJson({"rss", "feeds"})["feeds"].size(), 3u);

    const Json::Value filters = CliJson({"rss", "filters"})["filters"];
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0]["name"].asString(), "Series in 720p");
    EXPECT_EQ(filters[0]["qualities"][0].asString(), "720p");
}

TEST_F(CliActsTest, RssFilterAddSetRemove) {
    CliJson({"rss", "filter-add", "Docs & More"});
    Json::Value filters = CliJson({"rss", "filters"})["filters"];
    ASSERT_EQ(filters.size(), 3u);
    // Refers into filters and is valid only until filters is assigned again below; the id is
    // copied into a string before that.
    const Json::Value& added = filters[2];
    EXPECT_EQ(added["name"].asString(), "Docs & More");
    const std::string id = std::to_string(added["id"].asInt64());

    // The commas mean different things: include stays one text with its comma, while qualities is
    // split into two entries.
    CliJson({"rss", "filter-set", id, "feed=1", "include=nature,space & time",
             "qualities=720p,HDTV", "tv=true", "season-start=2", "season-end=4",
             "save-as=/Download"});
    filters = CliJson({"rss", "filters"})["filters"];
    const Json::Value& set = filters[2];
    EXPECT_EQ(set["feedId"].asInt64(), 1);
    EXPECT_EQ(set["include"].asString(), "nature,space & time");
    EXPECT_EQ(set["qualities"].size(), 2u);
    EXPECT_TRUE(set["tvSeries"]["enabled"].asBool());
    EXPECT_EQ(set["tvSeries"]["seasonEnd"].asInt64(), 4);
    EXPECT_EQ(set["saveAs"]["downloadFolder"].asString(), "/Download");

    // A value the filter doesn't take and an id that doesn't exist both give exit code 1.
    EXPECT_EQ(Cli({"rss", "filter-set", id, "interval=9"}).exitCode, 1);
    EXPECT_EQ(Cli({"rss", "filter-set", "999", "tv=true"}).exitCode, 1);
    CliJson({"rss", "filter-remove", id});
    EXPECT_EQ(CliJson({"rss", "filters"})["filters"].size(), 2u);
}

TEST_F(CliActsTest, FoldersListAndCreate) {
    const Json::Value top = CliJson({"folders", "ls"})["folders"];
    ASSERT_GT(top.size(), 0u);
    EXPECT_EQ(top[0].asString(), "Download");
    // The percent sign checks that the name is escaped once and decoded once; a second decoding
    // would damage it.
    CliJson({"folders", "mkdir", "/Download", "New & 100%"});
    bool found = false;
    // The folder is given without its leading slash here and with it elsewhere; both forms are
    // accepted.
    const Json::Value download = CliJson({"folders", "ls", "Download"});
    for (const Json::Value& f : download["folders"]) {
        found = found || f.asString() == "New & 100%";
    }
    EXPECT_TRUE(found);
    // An empty folder is a success with an empty list, not a failure.
    EXPECT_EQ(CliJson({"folders", "ls", "/Download/New & 100%"})["folders"].size(), 0u);
}

TEST_F(CliActsTest, FailedActsAndLostSessionsGiveTheirExitCodes) {
    sim_->SetFailure("torrent-start", sim::FailMode::Fail);
    ProcessResult r = Cli({"start", "5"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Unable to start seeding."), std::string::npos) << r.err;
    // torrent-stop has no message of its own; the failure is still told.
    sim_->SetFailure("torrent-stop", sim::FailMode::Fail);
    r = Cli({"pause", "1"});
    EXPECT_EQ(r.exitCode, 1);
    // With no text of its own to show, the message names the act, so the user still learns what
    // failed.
    EXPECT_NE(r.err.find("torrent-stop"), std::string::npos) << r.err;

    sim_->SetFailure("torrent-list", sim::FailMode::SessionExpired);
    // A lost session has its own exit code, 17, apart from the 1 of a refused act, and the JSON
    // repeats it, so that a script can tell when to log in again.
    const Json::Value lost = CliJson({"list"}, 17);
    EXPECT_EQ(lost["exitCode"].asInt(), 17);
    EXPECT_FALSE(lost["message"].asString().empty());
}

}  // namespace
}  // namespace tandrel::testing
