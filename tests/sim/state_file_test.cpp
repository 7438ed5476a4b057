// Haulbay's state kept in a JSON file, the demo's sample data and the benchmark's generated tasks.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "tests/sim/haulbay_harness.h"
#include "tests/sim/temp_dir.h"

namespace tandrel::sim::testing {
namespace {

// The parts of a task that do not depend on the last second's speeds.
std::vector<std::string> TaskRows(HaulbayHarness& nas) {
    std::vector<std::string> rows;
    const Json::Value reply = nas.List();
    for (const Json::Value& t : reply["files"]) {
        // The type is joined to the id so that a BT task and a link with the same number give
        // different rows. Rows keep the list's order, so comparing two results also compares the
        // order of the tasks.
        rows.push_back(t["type"].asString() + t["id"].asString() + " " + t["name"].asString() +
                       " " + t["position"].asString() + " " + t["size"].asString() + " " +
                       t["percent"].asString() + " " + t["status"].asString() + " " +
                       t["owner"].asString());
    }
    return rows;
}

// What a client can see of the NAS at one moment. The fields stay separate so that a failed
// comparison names the part that differs.
struct Snapshot {
    std::vector<std::string> tasks;
    Json::Value tree, movies, prefs, schedule, feeds, filters, index, sites, details;
};

// Expects the folder /Download/Movies and a torrent task with id 1 to exist. The clock must not
// move while it runs, or its parts would belong to different moments.
Snapshot Take(HaulbayHarness& nas) {
    Snapshot s;
    s.tasks = TaskRows(nas);
    s.tree = nas.Tree("share_folders");
    s.movies = nas.Tree("%2FDownload%2FMovies");
    s.prefs = nas.Downloads("get-pref", "");
    s.schedule = nas.Downloads("torrent-scheduler-get", "");
    s.feeds = nas.Downloads("rss-feed-list", "");
    s.filters = nas.Downloads("rss-filter-list", "");
    s.index = nas.Search("torrent-search-index", "");
    s.sites = nas.Search("torrent-search-site-list", "");
    s.details = nas.Downloads("torrent-info", "id=1");
    // These three follow from the last second's transfer, which a restarted NAS has not had, so
    // they are dropped before comparing.
    s.details.removeMember("download_speed");
    s.details.removeMember("upload_speed");
    s.details.removeMember("remaining_time");
    return s;
}

// Fills one NAS with something of each kind, saves it, destroys it and starts a second from the
// same file. Both are read with Take and compared part by part. A new kind of saved state needs a
// step here and a field in Snapshot to be covered.
TEST(StateFileTest, WhatWasSavedIsThereAfterARestart) {
    TempDir dir;
    const std::string file = dir.File("state.json");
    const auto configure = [&file](SimConfig& config) { config.stateFile = file; };
    // Declared outside the block because it must outlive the first NAS, which is gone before the
    // second one starts.
    Snapshot before;
    {
        HaulbayHarness nas(configure);
        ASSERT_TRUE(nas.ready()) << nas.problem();
        ASSERT_TRUE(Succeeded(nas.CreateDir("dest_path=%2FDownload&dest_folder=Movies")));
        // One file of the torrent is left out, so the choice of files has to survive as well as
        // the task. The folder given must exist, hence the CreateDir before it.
        ASSERT_GT(nas.AddSample("open-movie-collection",
                                "&download_dir=%2FDownload%2FMovies&file_unwanted=3,"),
                  0);
        ASSERT_TRUE(Succeeded(
            nas.Downloads("download-add",
                          "url=ftp%3A%2F%2Fftp.example.org%2Fa.iso%0A&save_to=&auth_enabled=true&"
                          "auth_account=u&auth_password=p")));
        ASSERT_TRUE(Succeeded(nas.Downloads("set-pref", "max_dl_number=9&port=7000")));
        ASSERT_TRUE(Succeeded(nas.Downloads("torrent-scheduler-set", "enable_scheduler=true")));
        // A title outside ASCII (three UTF-8 bytes for one character) checks that text passes
        // through the JSON file unchanged.
        ASSERT_TRUE(Succeeded(
            nas.Downloads("rss-feed-add", "title=\xE6\xB5\xB7&url=http://f.example.org/rss")));
        // Names feed 1, so the feed has to be added before the filter.
        ASSERT_TRUE(
            Succeeded(nas.Downloads("rss-filter-add", "name=F&feed_id=1&720p=true&include=a,b")));
        ASSERT_TRUE(Succeeded(nas.Search("torrent-search-request", "query=river")));
        ASSERT_TRUE(
            Succeeded(nas.Search("torrent-search-site-enable", "name=OpenTracker&enable=false")));
        // Stopped by request, so the task must come back stopped instead of starting again with
        // the NAS.
        ASSERT_TRUE(Succeeded(nas.Downloads("torrent-stop", "id=1")));
        // Gives the link and the search time to get partway, so that there is progress to save.
        // The second NAS's clock below uses the same 20 seconds; change both together.
        nas.Advance(20);
        // Taken before the save with no advance in between, so the snapshot and the file describe
        // the same moment.
        before = Take(nas);
        std::string error;
        ASSERT_TRUE(nas.sim().SaveState(&error)) << error;
    }
    // The NAS comes back at the time it stopped: nothing moves in between.
    HaulbayHarness again([&file](SimConfig& config) {
        config.stateFile = file;
        // Always gives the same instant. With a clock that ran on, tasks would progress and items
        // would age, and the comparisons below would fail for reasons unrelated to saving.
        config.clock = [] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(kStartTime + 20));
        };
    });
    ASSERT_TRUE(again.ready()) << again.problem();
    const Snapshot after = Take(again);
    EXPECT_EQ(after.tasks, before.tasks);
    EXPECT_EQ(after.tree, before.tree);
    EXPECT_EQ(after.movies, before.movies);
    EXPECT_EQ(after.prefs, before.prefs);
    EXPECT_EQ(after.schedule, before.schedule);
    EXPECT_EQ(after.feeds, before.feeds);
    EXPECT_EQ(after.filters, before.filters);
    EXPECT_EQ(after.index, before.index);
    EXPECT_EQ(after.sites, before.sites);
    EXPECT_EQ(after.details, before.details);
    // Numbers go on where they stopped.
    ASSERT_TRUE(Succeeded(again.Downloads(
        "download-add", "url=http%3A%2F%2Fexample.org%2Fb%0A&save_to=&auth_enabled=false")));
    // The ftp link added before the restart took number 1, so the next link gets 2. Had the
    // counter begun again, the new link would collide with the restored one.
    EXPECT_FALSE(again.FindTask(2, false).isNull());
}

TEST(StateFileTest, AMissingFileStartsFreshAndIsWrittenOnSave) {
    TempDir dir;
    const std::string file = dir.File("new.json");
    HaulbayHarness nas([&file](SimConfig& config) {
        config.stateFile = file;
        config.sampleData = true;  // used: there is no file yet
    });
    ASSERT_TRUE(nas.ready()) << nas.problem();
    // A state file that does not exist is no error: the NAS starts, and the sample data supplies
    // its tasks.
    EXPECT_GT(nas.List()["files"].size(), 0u);
    std::string error;
    ASSERT_TRUE(nas.sim().SaveState(&error)) << error;
    EXPECT_TRUE(std::ifstream(file).good());
}

TEST(StateFileTest, WithoutAStateFileNothingIsSaved) {
    HaulbayHarness nas;
    ASSERT_TRUE(nas.ready()) << nas.problem();
    std::string error;
    // With no path configured a save reports failure and gives a reason, rather than passing for a
    // success that wrote nothing.
    EXPECT_FALSE(nas.sim().SaveState(&error));
    EXPECT_FALSE(error.empty());
}

// The parameter is the whole content of the file. Cases are named by their position, so one
// inserted in the middle renames those after it.
class BadStateFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(BadStateFileTest, StopsTheStartWithTheReason) {
    TempDir dir;
    const std::string file = dir.File("state.json");
    // The stream is a temporary, closed at the end of this statement, so the content is on disk
    // before Start reads it.
    std::ofstream(file) << GetParam();
    SimConfig config = StandardConfig();
    config.stateFile = file;
    NasSimulator sim(config);
    std::string error;
    // Values are checked as well as syntax. Among those refused are a port in quotes, 2 bytes done
    // of a file of size 1, a share on volume 3 when there is one volume, and two tasks with id 1.
    // Any of them stops the start; the rest of the file is not used without it.
    EXPECT_FALSE(sim.Start(&error));
    // The message must contain the path, so that the user knows which file to look at.
    EXPECT_NE(error.find(file), std::string::npos) << error;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, BadStateFileTest, ::testing::Values(
    "not json",
    "[]",
    R"({"format":2})",
    R"({"settings":{}})",
    R"({"format":1,"settings":{"port":"6881"}})",
    R"({"format":1,"settings":{"max_dl_number":99}})",
    R"({"format":1,"schedule":{"sun":[1,1]}})",
    R"({"format":1,"schedule":{"sun":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,7]}})",
    R"({"format":1,"volumes":[{"name":"v","capacity":1}],"shares":[{"name":"..","volume":0}]})",
    R"({"format":1,"volumes":[{"name":"v","capacity":1}],"shares":[{"name":"S","volume":3}]})",
    R"({"format":1,"volumes":[{"name":"v","capacity":1}],"shares":[{"name":"S","volume":0,
        "tree":{"children":{"a/b":{"size":1}}}}]})",
    R"({"format":1,"tasks":{"list":[{"id":1,"status":"Sleeping"}]}})",
    R"({"format":1,"tasks":{"list":[{"id":1,"files":[{"path":"a","size":1,"done":2}]}]}})",
    R"({"format":1,"tasks":{"list":[{"id":1},{"id":1}]}})",
    R"({"format":1,"tasks":{"list":[{"id":"1"}]}})",
    R"({"format":1,"rss":{"filters":[{"id":1,"include":[1]}]}})",
    R"({"format":1,"tasks":)"),
    [](const auto& test) { return "file" + std::to_string(test.index); });
// clang-format on

TEST(SampleDataTest, ShowsEveryKindOfThing) {
    HaulbayHarness nas([](SimConfig& config) { config.sampleData = true; });
    ASSERT_TRUE(nas.ready()) << nas.problem();
    std::set<std::string> statuses, types;
    const Json::Value reply = nas.List();
    for (const Json::Value& task : reply["files"]) {
        statuses.insert(task["status"].asString());
        types.insert(task["type"].asString());
    }
    // Exact sets: a sample status that goes missing fails here, and so does a new one until it is
    // listed.
    EXPECT_EQ(statuses, (std::set<std::string>{"Downloading", "Seeding", "Finished", "Paused",
                                               "Queued", "Error"}));
    EXPECT_EQ(types, (std::set<std::string>{"BT", "HTTP", "FTP"}));
    EXPECT_EQ(nas.Downloads("rss-feed-list", "")["items"].size(), 3u);
    EXPECT_EQ(nas.Downloads("rss-filter-list", "")["items"].size(), 2u);
    // The sample feed has items at once, without the few seconds a newly added feed needs.
    EXPECT_GT(nas.Downloads("rss-item-list", "feed_id=1")["items"].size(), 0u);
    const Json::Value index = nas.Search("torrent-search-index", "");
    ASSERT_EQ(index["items"].size(), 1u);
    EXPECT_TRUE(index["items"][0]["finish"].asBool());
    EXPECT_GT(index["items"][0]["total"].asInt(), 0);
    EXPECT_EQ(nas.Tree("share_folders")["share_folders"].size(), 4u);
    EXPECT_GT(nas.Tree("%2FDownload")["datas"].size(), 4u);
    // It moves like any other NAS.
    nas.Advance(5);
    EXPECT_NE(nas.List()["total_download_speed"].asString(), "0 KB/s");
}

TEST(GeneratedTasksTest, FillTheListForBenchmarks) {
    HaulbayHarness nas([](SimConfig& config) { config.generatedTasks = 10000; });
    ASSERT_TRUE(nas.ready()) << nas.problem();
    // The queue needs a moment of running time before its first tasks are downloading, which the
    // count of active tasks below depends on.
    nas.Advance(2);
    const Json::Value list = nas.List();
    ASSERT_EQ(list["files"].size(), 10000u);
    std::set<std::string> keys;
    std::size_t active = 0, links = 0, foreign = 0;
    for (const Json::Value& task : list["files"]) {
        // Type and id together identify a task, so 10000 different keys mean that no task is
        // listed twice.
        keys.insert(task["type"].asString() + task["id"].asString());
        // A comparison adds 1 when true and 0 when false, so these lines count matching tasks.
        active += task["status"].asString() == "Downloading";
        links += task["type"].asString() != "BT";
        // Looks for UTF-8 lead bytes: D0 begins Cyrillic letters and E4 begins some Chinese
        // characters. Either one marks a name outside ASCII.
        foreign += task["name"].asString().find('\xD0') != std::string::npos ||
                   task["name"].asString().find('\xE4') != std::string::npos;
    }
    EXPECT_EQ(keys.size(), 10000u);
    EXPECT_EQ(active, 3u);  // the default limit of active downloads
    EXPECT_GT(links, 0u);
    EXPECT_GT(foreign, 0u);
}

TEST(GeneratedTasksTest, MovingTasksAllChangeFromPollToPoll) {
    HaulbayHarness nas([](SimConfig& config) {
        config.generatedTasks = 2000;
        config.generatedTasksMove = true;
    });
    ASSERT_TRUE(nas.ready()) << nas.problem();
    // One second first, so that the earlier list already shows running speeds and not the state at
    // the start.
    nas.Advance(1);
    const Json::Value before = nas.List();
    nas.Advance(3);
    const Json::Value after = nas.List();
    ASSERT_EQ(before["files"].size(), 2000u);
    ASSERT_EQ(after["files"].size(), 2000u);
    std::size_t downloading = 0, speedChanged = 0, percentChanged = 0;
    for (Json::ArrayIndex i = 0; i < after["files"].size(); ++i) {
        const Json::Value& was = before["files"][i];
        const Json::Value& now = after["files"][i];
        // The two lists are compared index by index, which means something only while the order
        // holds. The test stops at the first mismatch instead of counting false changes.
        ASSERT_EQ(was["id"], now["id"]);
        downloading += now["status"].asString() == "Downloading";
        speedChanged += was["download"] != now["download"];
        percentChanged += was["percent"] != now["percent"];
    }
    EXPECT_EQ(downloading, 2000u);
    // A speed can repeat by chance and a slow link moves less than a tenth of a percent.
    EXPECT_GT(speedChanged, 1800u);
    EXPECT_GT(percentChanged, 1800u);
}

// Still tasks give the same list reply however far the clock runs (the idle benchmark); the
// default mix moves (the queue's head downloads, some tasks seed).
TEST(GeneratedTasksTest, StillTasksKeepTheirListAsTheClockRuns) {
    // Both settings run through the same steps. The mixed run shows that ten minutes do change an
    // ordinary list, so an unchanged still list is not just a clock that failed to move.
    for (const bool still : {true, false}) {
        SCOPED_TRACE(still ? "still" : "mixed");
        HaulbayHarness nas([&](SimConfig& config) {
            config.generatedTasks = 200;
            config.generatedTasksStill = still;
        });
        ASSERT_TRUE(nas.ready()) << nas.problem();
        const Json::Value before = nas.List();
        ASSERT_EQ(before["files"].size(), 200u);
        nas.Advance(600);
        // The whole reply is compared, totals included: it must be equal when still is true and
        // different when it is false.
        EXPECT_EQ(nas.List() == before, still);
    }
}

// Feeds and searches past the NAS's limits, and long task names, for the freeze benchmarks.
TEST(GeneratedTasksTest, FeedsSearchesAndLongNamesPastTheLimits) {
    constexpr std::size_t kCount = 3000;      // past 100 feeds and 64 searches
    constexpr std::size_t kNameBytes = 2000;  // past the 255 bytes the NAS takes
    // The lambda captures nothing: kCount and kNameBytes are constants known at compile time, and
    // only their values are used.
    HaulbayHarness nas([](SimConfig& config) {
        config.generatedTasks = 5;
        config.generatedNameBytes = kNameBytes;
        config.generatedFeeds = kCount;
        config.generatedSearches = kCount;
    });
    ASSERT_TRUE(nas.ready()) << nas.problem();
    const Json::Value list = nas.List();
    ASSERT_EQ(list["files"].size(), 5u);
    for (const Json::Value& task : list["files"])
        EXPECT_EQ(task["name"].asString().size(), kNameBytes);

    const Json::Value feeds = nas.Downloads("rss-feed-list", "");
    ASSERT_EQ(feeds["items"].size(), kCount);
    std::set<int> ids;
    std::set<std::string> urls;
    for (const Json::Value& feed : feeds["items"]) {
        EXPECT_EQ(feed["title"].asString().size(), kNameBytes);
        ids.insert(feed["id"].asInt());
        urls.insert(feed["url"].asString());
    }
    // A set drops duplicates, so a full count means that every feed has its own id, and on the
    // next line its own address.
    EXPECT_EQ(ids.size(), kCount);
    EXPECT_EQ(urls.size(), kCount);

    // They finish one after another, so the index keeps changing for a while.
    const Json::Value index = nas.Search("torrent-search-index", "");
    ASSERT_EQ(index["items"].size(), kCount);
    std::set<std::string> queries;
    std::size_t finished = 0;
    for (const Json::Value& search : index["items"]) {
        queries.insert(search["query"].asString());
        finished += search["finish"].asBool();
        EXPECT_EQ(search["total"].asInt(), 0);
    }
    EXPECT_EQ(queries.size(), kCount);
    // Fewer than 1500 of the 3000 searches may be finished at the start; otherwise little would be
    // left to change while a benchmark polls.
    EXPECT_LT(finished, kCount / 2);
    nas.Advance(2);
    const Json::Value later = nas.Search("torrent-search-index", "");
    // Two seconds are enough for the counter to rise, so a client that polls sees a changed index
    // each time it looks that much later.
    EXPECT_GT(later["change_count"].asInt64(), index["change_count"].asInt64());
    // After ten more minutes the staggered searches have all ended, so the index does settle. The
    // counter is set back to 0 because it still holds the earlier count.
    nas.Advance(600);
    finished = 0;
    const Json::Value last = nas.Search("torrent-search-index", "");
    for (const Json::Value& search : last["items"])
        finished += search["finish"].asBool();
    EXPECT_EQ(finished, kCount);
}

}  // namespace
}  // namespace tandrel::sim::testing
