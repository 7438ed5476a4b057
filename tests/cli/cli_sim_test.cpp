// tandrel-cli and nas-sim as the programs a user runs.

#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "sim/nas_simulator.h"
#include "tests/cli/run_process.h"

// Starts the built command-line client as a child process and checks its exit code, its two output
// streams and the requests that reached a simulated NAS. The fixture's tests run that NAS inside
// the test process: SetUp starts it, the address is built from the port it reports, and a test
// changes its behaviour before launching the client. Cases looped within one test share the same
// simulator, so state left by one case has to be reset for the next. The help test needs no NAS,
// and the last test launches the simulator as a program of its own and learns its port from a
// file.
extern char** environ;

namespace tandrel::testing {
namespace {

class CliSimTest : public ::testing::Test {
  protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test asks a simulator that
    // did not start for its port.
    void SetUp() override {
        sim::SimConfig config;
        // The space and the ampersand make this password depend on form encoding. The other
        // account has a correct password too but differs in the third field, and its login is
        // expected to end in 16 instead of 0.
        config.accounts.push_back({"carol", "pa ss&word", true, false});
        config.accounts.push_back({"dave", "pw", false, false});
        sim_ = std::make_unique<sim::NasSimulator>(config);
        std::string error;
        ASSERT_TRUE(sim_->Start(&error)) << error;
    }
    std::string Nas() const { return "http://127.0.0.1:" + std::to_string(sim_->httpPort()); }
    ProcessResult Cli(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::string& input = {}) {
        return RunProcess(TANDREL_CLI_PATH, args, env, input);
    }
    std::unique_ptr<sim::NasSimulator> sim_;
};

TEST_F(CliSimTest, ExitCodesFollowTheOutcome) {
    struct Case {
        const char* name;
        std::function<void(sim::NasSimulator&)> setup;
        std::string user;
        std::string password;
        int exitCode;
        // Empty marks the success case: the loop then looks for "Connected" on standard output
        // instead of a message on standard error.
        std::string stderrText;
    };
    const Case cases[] = {
        {"connected", nullptr, "carol", "pa ss&word", 0, ""},
        {"refused", nullptr, "carol", "nope", 13,
         "Could not login. Please check username and password."},
        {"no_right", nullptr, "dave", "pw", 16,
         "Unable to connect to Haulbay due to insufficient access rights"},
        {"missing", [](sim::NasSimulator& s) { s.SetHaulbay(false, false); }, "carol", "pa ss&word",
         15, "Haulbay is not installed. Please first install it on the NAS."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "missing" case changes the shared simulator, so each case starts from the installed
        // state, and its own setup must come after this reset.
        sim_->SetHaulbay(true, true);
        // A nullptr in the table gives an empty std::function, which tests false; calling it would
        // throw.
        if (c.setup) c.setup(*sim_);
        const ProcessResult r =
            Cli({"--nas", Nas(), "--user", c.user, "test"}, {"TANDREL_PASSWORD=" + c.password});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.stderrText.empty()) {
            EXPECT_NE(r.out.find("Connected"), std::string::npos);
        } else {
            EXPECT_NE(r.err.find(c.stderrText), std::string::npos) << r.err;
        }
    }
}

// A NAS that logs in and then answers the list with something of no use: the message names
// what came, once, and the exit code says which it was.
TEST_F(CliSimTest, AHostileListReplyIsNamed) {
    struct Case {
        const char* name;
        sim::FailMode mode;
        int number;
        int exitCode;
        std::string message;
        // The default lets the other rows leave this out; only the trickle row passes extra
        // options.
        std::vector<std::string> options = {};
    };
    const std::string unreadable = "The NAS sent a reply that could not be read.";
    const std::string tooLarge = "The NAS sent a reply too large to read.";
    const std::string webPage =
        "The NAS answered with a web page (an error page or a redirect) instead of a reply.";
    const Case cases[] = {
        {"cut-off JSON", sim::FailMode::Malformed, 0, 21, unreadable},
        {"a number beyond range", sim::FailMode::HugeNumber, 0, 21, unreadable},
        {"above the reply cap", sim::FailMode::Oversize, 0, 22, tooLarge},
        {"millions of tiny values", sim::FailMode::ManyValuesTolerant, 30'000'000, 22, tooLarge},
        {"an error page", sim::FailMode::Html500, 0, 23, webPage},
        {"a redirect", sim::FailMode::Redirect, 0, 23, webPage},
        // --timeout 3: a reply that trickles in ends after six seconds (only here: a large reply
        // may take longer on a loaded machine).
        {"a trickle",
         sim::FailMode::Drip,
         20,
         24,
         "The NAS answered too slowly.",
         {"--timeout", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure is tied to the list request alone, so the login before it still succeeds and
        // the exit code speaks of the list.
        sim_->SetFailure("torrent-list", c.mode, c.number);
        // Drops the requests of the case before, so that the count below covers this run only.
        sim_->ClearRequests();
        std::vector<std::string> args = {"--nas", Nas(), "--user", "carol"};
        // Options go before the command word: the trickle case runs as --nas URL --user carol
        // --timeout 3 list.
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("list");
        const ProcessResult r = Cli(args, {"TANDREL_PASSWORD=pa ss&word"});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        // Compares the whole stream, so a message printed twice or an additional line fails as
        // well.
        EXPECT_EQ(r.err, "tandrel-cli: " + c.message + "\n");
        int lists = 0;
        for (const sim::LoggedRequest& request : sim_->Requests())
            lists += request.act == "torrent-list" ? 1 : 0;
        // One request means that the client does not ask again after a reply it cannot use.
        EXPECT_EQ(lists, 1);
    }
}

// With --json the failure is reported as an object on standard output. Its status (2) is a
// different number from the exit code (12).
TEST_F(CliSimTest, UnreachableNasGives12) {
    ASSERT_TRUE(sim_->SetAcceptingConnections(false));
    const ProcessResult r =
        Cli({"--nas", Nas(), "--user", "carol", "--json", "test"}, {"TANDREL_PASSWORD=x"});
    EXPECT_EQ(r.exitCode, 12);
    Json::Value json;
    std::istringstream in(r.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &json, nullptr)) << r.out;
    EXPECT_FALSE(json["ok"].asBool());
    EXPECT_EQ(json["status"].asInt(), 2);
    EXPECT_EQ(json["message"].asString(), "Could not connect to NAS.");
}

TEST_F(CliSimTest, PasswordFromStandardInputNeverFromArguments) {
    ProcessResult r =
        Cli({"--nas", Nas(), "--user", "carol", "--password-stdin", "test"}, {}, "pa ss&word\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto requests = sim_->Requests();
    // Must be fatal, because the next line indexes the first request.
    ASSERT_FALSE(requests.empty());
    // The space becomes + and the ampersand %26; a bare ampersand would end the password field
    // early. The newline that ended the input is not part of the password.
    EXPECT_EQ(requests[0].body, "account=carol&password=pa+ss%26word");

    r = Cli({"--nas", Nas(), "--user", "carol", "--password", "pa ss&word", "test"}, {});
    EXPECT_EQ(r.exitCode, 2);
    r = Cli({"--nas", Nas(), "--user", "carol", "test"}, {});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("TANDREL_PASSWORD"), std::string::npos);
}

// The first run is refused and must print the server's pin; the second passes that same pin and
// connects, so the printed value is one that --pin accepts.
TEST_F(CliSimTest, RefusedCertificatePrintsFingerprintAndPin) {
    const std::string nas = "https://127.0.0.1:" + std::to_string(sim_->httpsPort());
    ProcessResult r =
        Cli({"--nas", nas, "--user", "carol", "test"}, {"TANDREL_PASSWORD=pa ss&word"});
    EXPECT_EQ(r.exitCode, 18);
    EXPECT_NE(r.err.find(sim_->publicKeyPin()), std::string::npos) << r.err;
    r = Cli({"--nas", nas, "--user", "carol", "--pin", sim_->publicKeyPin(), "test"},
            {"TANDREL_PASSWORD=pa ss&word"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// The NAS is up and only the --cafile path does not exist, so the result has to differ from the 12
// of an unreachable NAS.
TEST_F(CliSimTest, UnreadableAuthorityStoreGives20NotUnreachable) {
    const std::string nas = "https://127.0.0.1:" + std::to_string(sim_->httpsPort());
    const std::string missing =
        (std::filesystem::temp_directory_path() / "tandrel-no-such-ca-store.pem").string();
    const ProcessResult r = Cli({"--nas", nas, "--user", "carol", "--cafile", missing, "test"},
                                {"TANDREL_PASSWORD=pa ss&word"});
    EXPECT_EQ(r.exitCode, 20) << r.err;
    EXPECT_NE(r.err.find("trusted certificate authorities"), std::string::npos) << r.err;
}

TEST(CliHelpTest, DocumentsCommandsAndExitCodes) {
    const ProcessResult r = RunProcess(TANDREL_CLI_PATH, {"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* text :
         {"test", "TANDREL_PASSWORD", "--password-stdin", "--pin", "12 NAS unreachable",
          "20 the system's trusted authorities", "21 the NAS's reply could not be read",
          "24 the NAS answered too slowly"}) {
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    }
}

TEST(NasSimProgramTest, ServesTheCliFromItsPortsFile) {
    // The process id keeps test processes running at the same time from reading each other's ports
    // file.
    const auto dir =
        std::filesystem::temp_directory_path() / ("tandrel-sim-prog-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string portsFile = (dir / "ports").string();
    std::vector<std::string> store = {NAS_SIM_PATH,   "--http-port", "0",
                                      "--no-https",   "--user",      "erin:pw",
                                      "--ports-file", portsFile};
    // posix_spawn takes a null-terminated array of char pointers. These point into the strings of
    // store, which must stay alive and unchanged until the spawn call.
    std::vector<char*> argv;
    for (auto& s : store)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, NAS_SIM_PATH, nullptr, nullptr, argv.data(), environ), 0);

    std::string port;
    // Up to 100 tries 50 ms apart, about five seconds. Until the file exists the stream fails to
    // open, getline reads nothing and the loop waits.
    for (int i = 0; i < 100 && port.empty(); ++i) {
        std::ifstream in(portsFile);
        std::string line;
        while (std::getline(in, line)) {
            // rfind with position 0 is a prefix test, and substr(5) drops the prefix: "http=8080"
            // gives "8080".
            if (line.rfind("http=", 0) == 0) port = line.substr(5);
        }
        if (port.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(port.empty());
    const ProcessResult r = RunProcess(
        TANDREL_CLI_PATH, {"--nas", "http://127.0.0.1:" + port, "--user", "erin", "test"},
        {"TANDREL_PASSWORD=pw"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // True only if the program exited by itself. The default action of SIGTERM would count as
    // killed by a signal, so this checks that the simulator handles it.
    EXPECT_TRUE(WIFEXITED(status)) << status;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tandrel::testing
