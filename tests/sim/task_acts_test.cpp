// Download tasks over loopback: the list with its filter and sort, start, pause, queue moves,
// removal, details and file choice, and how tasks move as the NAS's clock runs.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "tests/sim/haulbay_harness.h"

namespace tandrel::sim::testing {
namespace {

// "1.5 MB/s" or "1.5 GB" as bytes; -1 when the text is no size.
double Bytes(const std::string& text) {
    // strtod stops at the first character after the number, so the unit keeps its leading space.
    // "1.5 MB/s" splits into 1.5 and " MB/s" and gives 1500000. The units are decimal, and only
    // the start of the unit is compared, which lets the same code read sizes and speeds.
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    const std::string unit(end);
    if (unit.rfind(" KB", 0) == 0) return number * 1e3;
    if (unit.rfind(" MB", 0) == 0) return number * 1e6;
    if (unit.rfind(" GB", 0) == 0) return number * 1e9;
    // The "--" of an unknown value ends up here, since it has no number and no known unit. Being
    // negative, the result fails the greater-than-zero checks, just as an idle "0 KB/s" does.
    return -1;
}

// Keeps the order of the reply, so comparing the result checks the sorting as well as the filter.
// A reply without "files" gives an empty vector, because a const Json::Value answers a missing key
// with null.
std::vector<std::string> Names(const Json::Value& list) {
    std::vector<std::string> names;
    for (const Json::Value& task : list["files"]) {
        names.push_back(task["name"].asString());
    }
    return names;
}

// GoogleTest builds a new fixture object for each test, so each test starts with its own NAS, an
// empty list and ids that count from the beginning. Nothing carries over from one test to the
// next.
class TaskActsTest : public ::testing::Test {
  protected:
    // The check sits here and not in a constructor because ASSERT macros cannot be used there.
    // When it fails, GoogleTest skips the test body, so no test talks to a NAS that did not start.
    void SetUp() override { ASSERT_TRUE(nas.ready()) << nas.problem(); }
    // Torrents and links are numbered separately, so the flag picks which task an id means:
    // Status(1) is the first torrent and Status(1, false) the first link. A task that is not
    // listed gives an empty string, because FindTask returns null for it.
    std::string Status(int id, bool bitTorrent = true) {
        return nas.FindTask(id, bitTorrent)["status"].asString();
    }
    HaulbayHarness nas;
};

TEST_F(TaskActsTest, AFreshNasListsNothing) {
    const Json::Value list = nas.List();
    ASSERT_TRUE(Succeeded(list)) << list;
    // size() is 0 for a null value too, so the type is checked first to tell an empty array from a
    // missing member.
    EXPECT_TRUE(list["files"].isArray());
    EXPECT_EQ(list["files"].size(), 0u);
    EXPECT_EQ(list["total_download_speed"].asString(), "0 KB/s");
}

TEST_F(TaskActsTest, ANewTaskIsListedWithEveryMember) {
    const int id = nas.AddSample("open-movie-collection");
    ASSERT_GT(id, 0);
    const Json::Value task = nas.FindTask(id);
    ASSERT_TRUE(task.isObject()) << nas.List();
    EXPECT_TRUE(task["id"].isInt());
    EXPECT_EQ(task["name"].asString(), "Open Movie Collection");
    // Positions count from 1, while the indexes of the JSON array count from 0.
    EXPECT_EQ(task["position"].asInt(), 1);
    EXPECT_EQ(task["size"].asString(), "3.35 GB");
    // Percent is sent as text with one decimal, so tests either compare it as a string or turn it
    // into a number with std::stod.
    EXPECT_EQ(task["percent"].asString(), "0.0");
    EXPECT_EQ(task["status"].asString(), "Downloading");
    EXPECT_EQ(task["type"].asString(), "BT");
    EXPECT_EQ(task["owner"].asString(), "alice");
    EXPECT_EQ(task["eta"].asString(), "--");  // nothing moved yet
    EXPECT_EQ(task["download"].asString(), "0 KB/s");
}

TEST_F(TaskActsTest, TasksMoveOnlyAsTheClockRuns) {
    const int id = nas.AddSample("open-movie-collection");
    const std::string before = nas.FindTask(id)["percent"].asString();
    // Two reads with no Advance between them must agree. Progress therefore depends on the
    // simulated clock alone, and a slow test machine cannot change the numbers.
    EXPECT_EQ(nas.FindTask(id)["percent"].asString(), before);
    nas.Advance(60);
    const Json::Value task = nas.FindTask(id);
    const double percent = std::stod(task["percent"].asString());
    // One minute has to be enough to start the transfer but not to finish it. Both bounds depend
    // on the sample's 3.35 GB, so a much smaller sample would break the upper one.
    EXPECT_GT(percent, 0.0);
    EXPECT_LT(percent, 100.0);
    EXPECT_GT(Bytes(task["download"].asString()), 0);
    EXPECT_NE(task["eta"].asString(), "--");
    EXPECT_EQ(task["eta"].asString().size(), 8u) << task["eta"];  // HH:MM:SS
    const Json::Value list = nas.List();
    EXPECT_GT(Bytes(list["total_download_speed"].asString()), 0);
}

TEST_F(TaskActsTest, ATorrentSeedsWhenDoneAndALinkFinishes) {
    const int torrent = nas.AddSample("field-recordings");
    // This is the first link on a fresh NAS, so it gets id 1 in the numbering of links, whatever
    // id the torrent has. The newline that ends the address is escaped along with it.
    ASSERT_TRUE(Succeeded(
        nas.Downloads("download-add",
                      "url=" + Escaped("http://mirror.example.org/file.bin\n") +
                          "&save_to=%2FDownload&auth_enabled=false&auth_account=&auth_password=")));
    // Steps an hour at a time and stops as soon as both tasks have reached their last state, after
    // six hours at the latest. If one never gets there, the loop still ends and the checks below
    // report the status it was left in.
    for (int hour = 0; hour < 6 && (Status(torrent) != "Seeding" || Status(1, false) != "Finished");
         ++hour) {
        nas.Advance(3600);
    }
    EXPECT_EQ(Status(torrent), "Seeding");
    EXPECT_EQ(nas.FindTask(torrent)["percent"].asString(), "100.0");
    EXPECT_EQ(Status(1, false), "Finished");
    EXPECT_EQ(nas.FindTask(1, false)["type"].asString(), "HTTP");
}

TEST_F(TaskActsTest, AShareRatioOfZeroFinishesAtOnceAndAutoRemoveTakesTheJob) {
    // A ratio of 0 is already met when the download completes, so the torrent goes to "Finished"
    // where it would otherwise stay on "Seeding".
    ASSERT_TRUE(Succeeded(nas.Downloads("set-pref", "enable_share_ratio=true&share_ratio=0")));
    const int kept = nas.AddSample("field-recordings");
    for (int hour = 0; hour < 3 && Status(kept) != "Finished"; ++hour)
        nas.Advance(3600);
    EXPECT_EQ(Status(kept), "Finished");
    // Started again, a finished torrent seeds past its ratio.
    ASSERT_TRUE(Succeeded(nas.Downloads("torrent-start", "id=" + std::to_string(kept))));
    // The status changes with the request itself, before the clock moves. The second check, ten
    // seconds later, makes sure the ratio rule does not finish the torrent again on the next step.
    EXPECT_EQ(Status(kept), "Seeding");
    nas.Advance(10);
    EXPECT_EQ(Status(kept), "Seeding");

    ASSERT_TRUE(Succeeded(nas.Downloads("set-pref", "enable_auto_remove=true")));
    ASSERT_TRUE(Succeeded(nas.Downloads("torrent-stop", "id=" + std::to_string(kept))));
    // Leaving out file 0 keeps only the small second file of this sample, 61.44 KB, so the 600
    // seconds below are plenty to complete it.
    const int removed = nas.AddSample("umi-no-monogatari", "&file_unwanted=0,");
    ASSERT_GT(removed, 0);
    nas.Advance(600);
    // FindTask gives null once the job has left the list, which is how the automatic removal
    // shows.
    EXPECT_TRUE(nas.FindTask(removed).isNull()) << nas.List();
    // Only the job went: its files are still there.
    const Json::Value tree = nas.Tree("%2FDownload");
    bool found = false;
    for (const Json::Value& entry : tree["datas"]) {
        // Looks for the plain ASCII part of the sample's name, which saves spelling out its UTF-8
        // bytes here.
        found = found || entry["text"].asString().find("(2020)") != std::string::npos;
    }
    EXPECT_TRUE(found) << tree;
}

TEST_F(TaskActsTest, TheActiveLimitQueuesTheRest) {
    // The limit has to be set before the tasks are added, so that the second one finds the only
    // slot taken and waits as "Queued".
    ASSERT_TRUE(Succeeded(nas.Downloads("set-pref", "max_dl_number=1")));
    const int first = nas.AddSample("open-movie-collection");
    const int second = nas.AddSample("orbital-linux-dvd");
    EXPECT_EQ(Status(first), "Downloading");
    EXPECT_EQ(Status(second), "Queued");
    ASSERT_TRUE(Succeeded(nas.Downloads("torrent-stop", "id=" + std::to_string(first))));
    EXPECT_EQ(Status(first), "Paused");
    // Pausing the first task frees the slot, and the waiting task takes it at once, without an
    // Advance.
    EXPECT_EQ(Status(second), "Downloading");
    ASSERT_TRUE(Succeeded(nas.Downloads("torrent-start", "id=" + std::to_string(first))));
    // Starting a paused task does not push out a running one. The slot now belongs to the second
    // task, so the first has to wait although it was added earlier.
    EXPECT_EQ(Status(first), "Queued");
    // A higher limit lets the waiting task in at once.
    ASSERT_TRUE(Succeeded(nas.Downloads("set-pref", "max_dl_number=2")));
    EXPECT_EQ(Status(first), "Downloading");
}

TEST_F(TaskActsTest, QueueMovesTakeBlocksAndStopAtTheEdges) {
    const int a = nas.AddSample("open-movie-collection");
    const int b = nas.AddSample("orbital-linux-dvd");
    const int c = nas.AddSample("field-recordings");
    // Asks the NAS again on every call, so each comparison below sees the order after the move
    // just made.
    const auto order = [this] { return Names(nas.List()); };
    const std::string A = "Open Movie Collection", B = "orbital-linux-7.2-x86_64-dvd.iso",
                      C = "Field Recordings Vol. 3";
    ASSERT_EQ(order(), (std::vector<std::string>{A, B, C}));
    const auto queue = [this](const std::string& body) {
        return Succeeded(nas.Downloads("torrent-queue", body));
    };
    EXPECT_TRUE(queue("id=" + std::to_string(c) + "&direction=up"));
    EXPECT_EQ(order(), (std::vector<std::string>{A, C, B}));
    // Both ids move up one place together and keep their order: A, C, B becomes C, B, A, with A
    // dropping below the block.
    EXPECT_TRUE(queue("id=" + std::to_string(c) + "," + std::to_string(b) + "&direction=up"));
    EXPECT_EQ(order(), (std::vector<std::string>{C, B, A}));
    // C is already at the top, so nothing moves, yet the request still counts as a success.
    EXPECT_TRUE(queue("id=" + std::to_string(c) + "&direction=up"));
    EXPECT_EQ(order(), (std::vector<std::string>{C, B, A}));
    // A is last and cannot go down, and B stands right above it. B does not jump over a selected
    // neighbour that is stuck, so the order stays C, B, A.
    EXPECT_TRUE(queue("id=" + std::to_string(a) + "," + std::to_string(b) + "&direction=down"));
    EXPECT_EQ(order(), (std::vector<std::string>{C, B, A}));
    EXPECT_TRUE(queue("id=" + std::to_string(c) + "&direction=down"));
    EXPECT_EQ(order(), (std::vector<std::string>{B, C, A}));
    const Json::Value list = nas.List();
    // After all the moves the positions must still run 1, 2, 3 in list order, with no gap and no
    // number used twice.
    for (Json::ArrayIndex i = 0; i < list["files"].size(); ++i) {
        EXPECT_EQ(list["files"][i]["position"].asInt(), static_cast<int>(i) + 1);
    }
}

TEST_F(TaskActsTest, RemovalKeepsOrDeletesTheData) {
    const int keep = nas.AddSample("open-movie-collection");
    const int drop = nas.AddSample("orbital-linux-dvd");
    // Reads the folder itself and not the task list, because the list is empty after both removals
    // and could not tell kept data from deleted data.
    const auto entries = [this] {
        std::vector<std::string> names;
        const Json::Value reply = nas.Tree("%2FDownload");
        for (const Json::Value& entry : reply["datas"]) {
            names.push_back(entry["text"].asString());
        }
        return names;
    };
    // The clock has not moved yet, so a task's data shows up in the folder as soon as the task is
    // added.
    EXPECT_EQ(entries(), (std::vector<std::string>{"Open Movie Collection",
                                                   "orbital-linux-7.2-x86_64-dvd.iso"}));
    // Mode 0 drops only the job and mode 1 deletes its data too. One task is removed each way, so
    // the folder must end up with exactly the first task's entry.
    ASSERT_TRUE(
        Succeeded(nas.Downloads("torrent-remove", "id=" + std::to_string(keep) + "&mode=0")));
    ASSERT_TRUE(
        Succeeded(nas.Downloads("torrent-remove", "id=" + std::to_string(drop) + "&mode=1")));
    EXPECT_EQ(nas.List()["files"].size(), 0u);
    EXPECT_EQ(entries(), std::vector<std::string>{"Open Movie Collection"});
}

struct ListCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within the table.
    const char* name;
    // Sent as it stands, so special characters must already be percent-escaped here.
    const char* query;
    std::vector<std::string> names;
};

// GoogleTest finds this overload through the argument's type and uses it in failure messages.
// Without it, the struct would be printed as raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class TaskListQueryTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(TaskListQueryTest, FiltersAndSortsOnTheNas) {
    HaulbayHarness nas;
    ASSERT_TRUE(nas.ready()) << nas.problem();
    // The samples are added in an order that is neither by name nor by size, so a sort that is
    // ignored shows up as queue order and fails the case.
    for (const char* sample :
         {"orbital-linux-dvd", "open-movie-collection", "field-recordings", "umi-no-monogatari"}) {
        ASSERT_GT(nas.AddSample(sample), 0) << sample;
    }
    EXPECT_EQ(Names(nas.List(GetParam().query)), GetParam().names);
}

const std::string kDvd = "orbital-linux-7.2-x86_64-dvd.iso";
const std::string kMovies = "Open Movie Collection";
const std::string kMusic = "Field Recordings Vol. 3";
// The UTF-8 bytes are written as escapes. A hex escape runs on over any hex digits that follow,
// and the space after \x9E is what ends the last one. The first three bytes are the ones the
// filter_utf8 case asks for as %E6%B5%B7.
const std::string kUmi = "\xE6\xB5\xB7\xE3\x81\xAE\xE7\x89\xA9\xE8\xAA\x9E (2020) [1080p]";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Queries, TaskListQueryTest, ::testing::Values(
    ListCase{"queue_order", "filter=&sortby=position&orderby=asc", {kDvd, kMovies, kMusic, kUmi}},
    ListCase{"queue_reversed", "filter=&sortby=position&orderby=desc", {kUmi, kMusic, kMovies, kDvd}},
    ListCase{"name_any_case", "filter=&sortby=name&orderby=asc", {kMusic, kMovies, kDvd, kUmi}},
    ListCase{"name_desc", "filter=&sortby=name&orderby=desc", {kUmi, kDvd, kMovies, kMusic}},
    ListCase{"size_desc", "filter=&sortby=size&orderby=desc", {kDvd, kMovies, kUmi, kMusic}},
    ListCase{"unknown_key_is_queue", "filter=&sortby=colour&orderby=asc", {kDvd, kMovies, kMusic, kUmi}},
    ListCase{"filter_any_case", "filter=COLLECTION&sortby=position&orderby=asc", {kMovies}},
    ListCase{"filter_escaped_space", "filter=Vol.%203&sortby=position&orderby=asc", {kMusic}},
    ListCase{"filter_utf8", "filter=%E6%B5%B7&sortby=position&orderby=asc", {kUmi}},
    ListCase{"filter_matches_nothing", "filter=zzz&sortby=position&orderby=asc", {}},
    ListCase{"no_query_at_all", "", {kDvd, kMovies, kMusic, kUmi}}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST_F(TaskActsTest, DetailsListTheFilesAndTheTransfer) {
    const int id = nas.AddSample("open-movie-collection");
    // The 30 seconds give the transfer something to report, and they must match the elapsed time
    // checked below.
    nas.Advance(30);
    const Json::Value info = nas.Downloads("torrent-info", "id=" + std::to_string(id));
    ASSERT_TRUE(Succeeded(info)) << info;
    EXPECT_EQ(info["download_dir"].asString(), "/Download");
    EXPECT_EQ(info["total_size"].asString(), "3.35 GB");
    // The task was added before the first Advance, so its creation date is exactly the time at
    // which the simulated clock starts.
    EXPECT_EQ(info["create_date"].asInt64(), kStartTime);
    EXPECT_EQ(info["time_elapsed"].asString(), "00:00:30");
    EXPECT_GT(Bytes(info["downloaded"].asString()), 0);
    // JsonCpp's isDouble also accepts whole numbers, so a ratio of 0 passes. What this rules out
    // is a ratio sent as text.
    EXPECT_TRUE(info["share_ratio"].isDouble());
    EXPECT_TRUE(info["seeds"].isInt());
    EXPECT_GT(info["peers"].asInt(), 0);
    ASSERT_EQ(info["files"].size(), 4u);
    const Json::Value& first = info["files"][0];
    EXPECT_EQ(first["file_id"].asInt(), 0);
    EXPECT_EQ(first["file_name"].asString(), "Lakeside (2019)/Lakeside.2019.1080p.mkv");
    EXPECT_EQ(first["file_size"].asString(), "2.1 GB");
    EXPECT_TRUE(first["file_wanted"].asBool());
    EXPECT_GT(std::stod(first["file_percent"].asString()), 0.0);
    EXPECT_EQ(info["files"][3]["file_percent"].asString(), "0.0");  // files fill in order
}

TEST_F(TaskActsTest, TorrentSetChoosesFilesAndMovesTheTask) {
    const int id = nas.AddSample("open-movie-collection");
    const std::string key = "id=" + std::to_string(id);
    // File lists are comma-separated indexes and may end in a comma. With 0 and 2 unwanted and 1
    // and 3 wanted, the flags read back as false, true, false, true.
    ASSERT_TRUE(Succeeded(nas.Downloads(
        "torrent-set", key + "&download_dir=%2FDownload&file_unwanted=0,2,&file_wanted=1,3,")));
    Json::Value info = nas.Downloads("torrent-info", key);
    std::vector<bool> wanted;
    for (const Json::Value& file : info["files"])
        wanted.push_back(file["file_wanted"].asBool());
    EXPECT_EQ(wanted, (std::vector<bool>{false, true, false, true}));
    // The size counts only wanted files, so it falls from 3.35 GB to 83.28 KB once the two large
    // files are left out.
    EXPECT_EQ(nas.FindTask(id)["size"].asString(), "83.28 KB");

    // The folder has to exist before the task can move there, since torrent-set answers an unknown
    // folder with 5606, as the check on /Nowhere shows.
    ASSERT_TRUE(Succeeded(nas.CreateDir("dest_path=%2FDownload&dest_folder=Movies")));
    // An empty file_unwanted is accepted, and file 0 is switched back on by naming it alone in
    // file_wanted.
    ASSERT_TRUE(Succeeded(nas.Downloads("torrent-set", key + "&download_dir=%2FDownload%2FMovies"
                                                             "&file_unwanted=&file_wanted=0,")));
    info = nas.Downloads("torrent-info", key);
    EXPECT_EQ(info["download_dir"].asString(), "/Download/Movies");
    EXPECT_TRUE(info["files"][0]["file_wanted"].asBool());

    EXPECT_EQ(ErrorCode(nas.Downloads("torrent-set", key + "&download_dir=%2FNowhere")), 5606);
    // The torrent has four files, numbered 0 to 3, so 4 is one past the end. The next request is
    // refused because it names file 1 both as wanted and as unwanted.
    EXPECT_EQ(ErrorCode(nas.Downloads("torrent-set", key + "&file_unwanted=4,")), 5003);
    EXPECT_EQ(ErrorCode(nas.Downloads("torrent-set", key + "&file_unwanted=1&file_wanted=1")),
              5003);
}

struct RefusalCase {
    const char* name;
    const char* act;
    const char* body;
    // In the table below, 5003 answers a request that is malformed, such as a missing id, a bad
    // mode or two ids where one is expected. 5004 answers a well-formed id that no task of that
    // kind has.
    int errorCode;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class TaskRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// One torrent (id 1) and one link (HF1) are listed.
TEST_P(TaskRefusalTest, ChangesNothing) {
    HaulbayHarness nas;
    ASSERT_TRUE(nas.ready()) << nas.problem();
    // The bodies in the table name id 1 directly, so the test stops here if the sample gets any
    // other id.
    ASSERT_EQ(nas.AddSample("open-movie-collection"), 1);
    ASSERT_TRUE(Succeeded(nas.Downloads(
        "download-add", "url=http%3A%2F%2Fexample.org%2Fa.bin%0A&save_to=&auth_enabled=false")));
    const Json::Value before = nas.List();
    const Json::Value reply = nas.Downloads(GetParam().act, GetParam().body);
    EXPECT_FALSE(Succeeded(reply)) << reply;
    EXPECT_EQ(ErrorCode(reply), GetParam().errorCode) << reply;
    // Compares the whole reply, which works because the clock stands still between the two reads.
    // It also shows that "id=1,7" stops neither task: one unknown id refuses the entire request.
    EXPECT_EQ(nas.List(), before);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bodies, TaskRefusalTest, ::testing::Values(
    RefusalCase{"start_without_ids", "torrent-start", "", 5003},
    RefusalCase{"start_empty_list", "torrent-start", "id=,", 5003},
    RefusalCase{"start_not_a_number", "torrent-stop", "id=1,x", 5003},
    RefusalCase{"start_hf_prefix", "torrent-stop", "id=HF1", 5003},
    RefusalCase{"stop_unknown_among_known", "torrent-stop", "id=1,7", 5004},
    RefusalCase{"link_ids_are_another_space", "download-stop", "id=2", 5004},
    RefusalCase{"remove_bad_mode", "torrent-remove", "id=1&mode=2", 5003},
    RefusalCase{"delete_unknown", "download-delete", "id=9&mode=1", 5004},
    RefusalCase{"queue_without_direction", "torrent-queue", "id=1", 5003},
    RefusalCase{"queue_sideways", "torrent-queue", "id=1&direction=left", 5003},
    RefusalCase{"info_of_a_link", "torrent-info", "id=2", 5004},
    RefusalCase{"info_of_two", "torrent-info", "id=1,2", 5003},
    RefusalCase{"info_negative", "torrent-info", "id=-1", 5003}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST_F(TaskActsTest, LimitsAndTheScheduleHoldTheSpeeds) {
    nas.AddSample("open-movie-collection");
    nas.AddSample("orbital-linux-dvd");
    // The rate is in KB/s and covers all tasks together, so 100 allows 100000 bytes a second for
    // the two downloads combined. The lower bound of 90000 checks that the limit is also nearly
    // used up.
    ASSERT_TRUE(Succeeded(nas.Downloads("set-pref", "enable_max_dl_rate=true&max_dl_rate=100")));
    nas.Advance(5);
    EXPECT_LE(Bytes(nas.List()["total_download_speed"].asString()), 100000);
    EXPECT_GT(Bytes(nas.List()["total_download_speed"].asString()), 90000);

    // Every hour of the week stops everything.
    std::string body = "enable_scheduler=true&";
    // Builds one pair per day with 24 comma-ended values, one for each hour:
    // "sun=3,3,...,3,&mon=3,..." and so on.
    for (const char* day : {"sun", "mon", "tue", "wed", "thu", "fri", "sat"}) {
        body += std::string(day) + "=";
        for (int hour = 0; hour < 24; ++hour)
            body += "3,";
        body += "&";
    }
    ASSERT_TRUE(Succeeded(nas.Downloads("torrent-scheduler-set", body)));
    const std::string percent = nas.FindTask(1)["percent"].asString();
    nas.Advance(60);
    const Json::Value list = nas.List();
    EXPECT_EQ(list["total_download_speed"].asString(), "0 KB/s");
    EXPECT_EQ(list["total_upload_speed"].asString(), "0 KB/s");
    EXPECT_EQ(nas.FindTask(1)["percent"].asString(), percent);
    // A stopped hour holds the speeds at zero but leaves the status alone, so the task still reads
    // "Downloading" while its percent stands still.
    EXPECT_EQ(nas.FindTask(1)["status"].asString(), "Downloading");
}

TEST_F(TaskActsTest, LimitedHoursFollowTheScheduleOnUtc) {
    nas.AddSample("open-movie-collection");
    nas.AddSample("orbital-linux-dvd");
    // Limited speed on Mondays from 10:00 UTC only: the clock starts at Monday 10:00.
    std::string monday;
    // Gives hour 10 the value for limited speed and the other 23 hours the value for full speed.
    for (int hour = 0; hour < 24; ++hour)
        monday += hour == 10 ? "2," : "1,";
    ASSERT_TRUE(Succeeded(nas.Downloads("torrent-scheduler-set",
                                        "enable_scheduler=true&enable_max_download_speed=true&"
                                        "max_download_speed=50&mon=" +
                                            monday)));
    // Ten seconds in, the clock is still within the limited hour, so 50 KB/s applies. The next
    // step of 3600 seconds leads to 11:00:10, where the limit no longer holds and the speed must
    // rise above it.
    nas.Advance(10);
    EXPECT_LE(Bytes(nas.List()["total_download_speed"].asString()), 50000);
    nas.Advance(3600);
    EXPECT_GT(Bytes(nas.List()["total_download_speed"].asString()), 50000);
}

TEST_F(TaskActsTest, ClientsAtTheSameTimeSeeOneState) {
    for (const char* sample : {"orbital-linux-dvd", "open-movie-collection", "field-recordings"}) {
        ASSERT_GT(nas.AddSample(sample), 0);
    }
    // Six threads may add to this counter at the same time, so it has to be atomic.
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 6; ++c) {
        // The client number is captured by value because the loop variable changes while the
        // threads run. The counter is captured by reference and outlives them, since they are
        // joined before the test ends.
        clients.emplace_back([this, c, &failures] {
            for (int i = 0; i < 15; ++i) {
                // Spreads the clients over ids 1 to 3. The start and stop requests come at i = 1,
                // 4, 7 and so on, so a client keeps hitting the same task: client 1 stops task 3
                // while client 4 starts it.
                const std::string id = "id=" + std::to_string(1 + (c + i) % 3);
                const Json::Value reply =
                    i % 3 == 0   ? nas.List()
                    : i % 3 == 1 ? nas.Downloads(c % 2 ? "torrent-stop" : "torrent-start", id)
                                 : nas.Downloads("torrent-info", id);
                // Starting a task that already runs, or stopping one that is already paused, must
                // succeed as well, because the order in which the clients get through is not
                // fixed.
                if (!Succeeded(reply)) ++failures;
                nas.Advance(1);
            }
        });
    }
    // Joining comes before the checks so that the counter and the list are final. Destroying a
    // thread that was not joined would also end the program.
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(failures.load(), 0);
    const Json::Value list = nas.List();
    ASSERT_EQ(list["files"].size(), 3u);
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        EXPECT_EQ(list["files"][i]["position"].asInt(), static_cast<int>(i) + 1);
    }
}

}  // namespace
}  // namespace tandrel::sim::testing
