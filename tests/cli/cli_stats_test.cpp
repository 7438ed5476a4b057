// tandrel-cli stats against the simulated NAS: the totals and counts of the list, the watch
// lines, JSON, the argument checks, and a watch that ends by Ctrl+C or by a NAS that fails.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "sim/nas_simulator.h"
#include "tests/cli/run_process.h"

// Runs the client's stats command against a simulated NAS whose clock stands still unless a test
// moves it, so that separate commands can be compared value by value. One-shot runs and watches
// with a fixed count go through the fixture's helper, which returns once the client has ended. The
// open-ended watch is spawned by hand, because the test has to act while it runs. The simulator's
// request log shows when the client has got far enough and how many lists, logins and logouts it
// sent; tests that loop over cases clear the log where they count per case.
extern char** environ;

namespace tandrel::testing {
namespace {

// A parse error is recorded as a non-fatal failure and the caller goes on with whatever value was
// filled in; ASSERT cannot be used in a function that returns a value.
Json::Value Parse(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &v, &errors)) << errors << text;
    return v;
}

// getline drops the line ends, and a final newline adds no empty entry: "a\nb\n" gives two lines,
// and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class CliStatsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::SimConfig config;
        config.accounts.push_back({"carol", "pw", true, false});
        config.httpsPort = -1;
        config.sampleData = true;
        config.generatedTasks = 40;
        config.generatedTasksMove = true;
        // The NAS's clock moves only when the test says: the list stays between two commands.
        config.clock = [this] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(seconds_.load()));
        };
        sim_ = std::make_unique<sim::NasSimulator>(config);
        std::string error;
        ASSERT_TRUE(sim_->Start(&error)) << error;
    }
    // Puts the connection options first, so rest may begin with a further option such as --json or
    // with the command itself.
    std::vector<std::string> Args(std::vector<std::string> rest) const {
        std::vector<std::string> args = {
            "--nas", "http://127.0.0.1:" + std::to_string(sim_->httpPort()), "--user", "carol"};
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    }
    ProcessResult Cli(std::vector<std::string> rest) {
        return RunProcess(TANDREL_CLI_PATH, Args(std::move(rest)), {"TANDREL_PASSWORD=pw"});
    }
    // Counts since the last ClearRequests, or since the start if a test never clears.
    int Count(const std::string& act) const {
        int n = 0;
        for (const sim::LoggedRequest& r : sim_->Requests())
            n += r.act == act ? 1 : 0;
        return n;
    }
    // The clock callback reads this through the captured fixture, possibly from the simulator's
    // own threads, hence the atomic. It is declared before sim_, so it is destroyed after it and
    // outlives the callback.
    std::atomic<std::int64_t> seconds_{1'800'000'000};
    std::unique_ptr<sim::NasSimulator> sim_;
};

// Takes the list as the reference, counts its tasks here, and then expects the same figures from
// stats in JSON and in text.
TEST_F(CliStatsTest, TheTotalsAndCountsAreTheListsOwn) {
    // Moved once, before the first command; a step between the commands would change the speeds
    // and break the comparison.
    seconds_ += 30;  // the tasks have moved
    const ProcessResult list = Cli({"--json", "list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const Json::Value tasks = Parse(list.out);
    int active = 0;
    for (const Json::Value& t : tasks["tasks"]) {
        const std::string status = t["status"].asString();
        active += status == "Downloading" || status == "Seeding" ? 1 : 0;
    }
    const int total = static_cast<int>(tasks["tasks"].size());
    // Together with the next check this keeps the counts telling: were active equal to zero or to
    // total, a mix-up of the two numbers could go unnoticed.
    ASSERT_GT(active, 0);
    ASSERT_LT(active, total);  // the sample data's finished and paused tasks

    const ProcessResult json = Cli({"--json", "stats"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json::Value stats = Parse(json.out);
    EXPECT_EQ(stats["command"].asString(), "stats");
    EXPECT_TRUE(stats["ok"].asBool());
    // The totals are compared as the formatted strings both commands print, so rounding and units
    // have to agree too.
    EXPECT_EQ(stats["download"].asString(), tasks["totalDownloadSpeed"].asString());
    EXPECT_EQ(stats["upload"].asString(), tasks["totalUploadSpeed"].asString());
    EXPECT_GT(stats["downloadBytesPerSecond"].asInt64(), 0);
    EXPECT_EQ(stats["active"].asInt(), active);
    EXPECT_EQ(stats["total"].asInt(), total);

    const ProcessResult text = Cli({"stats"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "down " + tasks["totalDownloadSpeed"].asString() + "  up " +
                            tasks["totalUploadSpeed"].asString() + "  active " +
                            std::to_string(active) + " of " + std::to_string(total) + " tasks\n");
}

TEST_F(CliStatsTest, WatchWritesOneLinePerInterval) {
    struct Case {
        bool json;
        int lines;
    } cases[] = {{false, 3}, {true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        sim_->ClearRequests();
        std::vector<std::string> args = {"stats", "--watch", "1", "--count",
                                         std::to_string(c.lines)};
        if (c.json) args.insert(args.begin(), "--json");
        // The steady clock is not moved by changes to the system time, so the lower bound on the
        // duration holds.
        const auto began = std::chrono::steady_clock::now();
        const ProcessResult r = Cli(args);
        const auto took = std::chrono::steady_clock::now() - began;
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // N lines take N - 1 intervals at least; each is one list request.
        EXPECT_GE(took, std::chrono::seconds(c.lines - 1));
        EXPECT_EQ(Count("torrent-list"), c.lines);
        // A single logout shows that the session is closed once for the whole watch, not after
        // every line.
        EXPECT_EQ(Count("logout"), 1);
        const std::vector<std::string> lines = Lines(r.out);
        // JSON mode ends with a summary object, so 2 lines become 3 entries, while 3 text lines
        // stay 3.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.lines + (c.json ? 1 : 0)));
        for (int i = 0; i < c.lines; ++i) {
            if (c.json) {
                const Json::Value line = Parse(lines[static_cast<std::size_t>(i)]);
                EXPECT_EQ(line["command"].asString(), "stats");
                // Ten characters of date, the T, eight of time and the Z make 20, which is also
                // why the Z sits at index 19 in the text lines.
                EXPECT_EQ(line["time"].asString().size(), 20u);  // 2027-01-04T08:00:00Z
                EXPECT_TRUE(line.isMember("active") && line.isMember("total"));
            } else {
                // "<UTC time>  down X  up Y  active A of T tasks"
                EXPECT_EQ(lines[static_cast<std::size_t>(i)].find("Z  down "), 19u);
                EXPECT_NE(lines[static_cast<std::size_t>(i)].find(" tasks"), std::string::npos);
            }
        }
        if (c.json) {
            const Json::Value end = Parse(lines.back());
            EXPECT_TRUE(end["ok"].asBool());
            EXPECT_EQ(end["lines"].asInt(), c.lines);
        }
    }
}

// The rows cover intervals of 0 and 3601, a value that is not a number, a missing value, --count
// without --watch, a count of 0, a stray word and an unknown option.
TEST_F(CliStatsTest, WrongArgumentsAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"stats", "--watch", "0"}, {"stats", "--watch", "3601"},
        {"stats", "--watch", "x"}, {"stats", "--watch"},
        {"stats", "--count", "2"}, {"stats", "--watch", "1", "--count", "0"},
        {"stats", "now"},          {"stats", "--every", "2"},
    };
    for (const std::vector<std::string>& args : cases) {
        const ProcessResult r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.back();
    }
    // The log is not cleared in this test, so zero logins covers all the rows: arguments are
    // checked before the NAS is contacted.
    EXPECT_EQ(Count("login"), 0);  // nothing was sent
}

// A watch runs until Ctrl+C (and logs out) or until the NAS stops answering (and says why).
TEST_F(CliStatsTest, AWatchEndsByInterruptOrByAFailingNas) {
    struct Case {
        const char* what;
        bool interrupt;
        int exitCode;
    } cases[] = {{"Ctrl+C", true, 0}, {"the NAS answers with an error page", false, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The failing case leaves its error page set in the shared simulator; clearing it first
        // keeps the cases independent of their order.
        sim_->ClearFailures();
        sim_->ClearRequests();
        // RunProcess hands back a finished result and no process id, so it cannot serve a watch
        // that must be signalled. Output goes to a file instead.
        const std::string out = ::testing::TempDir() + "/stats-watch.out";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // Descriptor 1 is the child's standard output. O_TRUNC empties what an earlier run may
        // have left, so the first line read below is from this run.
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> strings = Args({"stats", "--watch", "1"});
        // The program path comes first as argv[0]. It has to be inserted before the pointers are
        // collected, since inserting moves the strings.
        strings.insert(strings.begin(), TANDREL_CLI_PATH);
        std::vector<char*> argv;
        for (std::string& s : strings)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        // The array given to posix_spawn replaces the whole environment, so the parent's entries
        // are copied and the password is added to them.
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e)
            envStrings.emplace_back(*e);
        envStrings.emplace_back("TANDREL_PASSWORD=pw");
        std::vector<char*> env;
        for (std::string& s : envStrings)
            env.push_back(s.data());
        env.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, TANDREL_CLI_PATH, &files, nullptr, argv.data(), env.data()), 0);
        posix_spawn_file_actions_destroy(&files);
        // The first line's list has been asked for.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Polls every 20 ms for at most 60 seconds; the check after it tells a request that was
        // seen from a wait that ran out.
        while (Count("torrent-list") < 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_GE(Count("torrent-list"), 1);
        // The signal stops the watch from outside, while the failure leaves the client running
        // until a later list request brings the error page.
        if (c.interrupt) {
            kill(pid, SIGINT);
        } else {
            sim_->SetFailure("torrent-list", sim::FailMode::Html500);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Tells a normal exit from death by signal: with the default action for SIGINT the child
        // would be killed and fail here before its exit code is compared.
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        if (c.interrupt) {
            EXPECT_EQ(Count("logout"), 1);
        }
        // Read only after the child has ended, when its output is complete. Just the first line is
        // checked, as the number of further lines depends on timing.
        std::ifstream in(out);
        std::string first;
        std::getline(in, first);
        EXPECT_NE(first.find("  down "), std::string::npos) << first;
        std::filesystem::remove(out);
    }
}

}  // namespace
}  // namespace tandrel::testing
