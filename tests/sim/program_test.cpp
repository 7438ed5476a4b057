// The nas-sim program as scripts use it: start, read the ports file, talk to it, stop it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/sim/case_label.h"
#include "tests/sim/http_probe.h"
#include "tests/sim/temp_dir.h"

// Runs the simulator as a separate process and judges it by what a script could observe: its ports
// file, its replies, its output files and its exit status. Child starts and reaps the process,
// AwaitPortsFile and PortFrom turn the ports file into numbers, and the tests send requests to
// those ports. The fixture's temporary directory holds the files of one test. A test waits for the
// child to exit before it reads the output or the state file, because only then has the program
// finished writing. environ passes the test's own environment on to the child.
extern char** environ;

namespace tandrel::sim::testing {
namespace {

// A child process with its stdout and stderr in files; killed and reaped when dropped.
class Child {
  public:
    // args is taken by value because argv points straight into the strings' buffers, which must
    // stay alive and writable until posix_spawn returns.
    Child(std::vector<std::string> args, const std::string& outFile, const std::string& errFile) {
        std::string program = NAS_SIM_PROGRAM;
        std::vector<char*> argv = {program.data()};
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        // The program finds the end of its arguments by this null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child before the program starts, so descriptor 1 is already the
        // file at its first write. O_TRUNC empties what an earlier child of the same test left
        // there.
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // posix_spawn returns an error number instead of setting errno. After a failure pid_ goes
        // back to -1, which running(), Wait() and the destructor take to mean that there is no
        // child.
        if (posix_spawn(&pid_, NAS_SIM_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    // Does nothing once a test has called Wait(). Otherwise SIGKILL, which a process cannot catch,
    // makes sure that the wait for it ends.
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    // True from a successful start until Wait(), so a child that has already exited by itself
    // still counts as running.
    bool running() const { return pid_ > 0; }
    void Signal(int signal) const { ::kill(pid_, signal); }
    // The exit status; -1 when it did not exit normally.
    int Wait() {
        int status = 0;
        const pid_t pid = pid_;
        // Cleared before waiting, so that a second Wait() or the destructor cannot touch a process
        // id the system may have given to another process.
        pid_ = -1;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) {
            return -1;
        }
        // A child ended by a signal gives -1, so a 0 after SIGTERM proves that the program caught
        // the signal and shut down in order.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
};

// A file that cannot be opened reads as empty text, which AwaitPortsFile takes as "not there yet".
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int PortFrom(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // rfind from position 0 matches at the start of the line only. The "=" belongs to the key,
        // so "http" does not match the line "https=8443"; for the key "https" that line gives
        // substr(6), "8443".
        if (line.rfind(key + "=", 0) == 0) {
            return std::stoi(line.substr(key.size() + 1));
        }
    }
    return -1;
}

// Waits for the ports file as a script does: it appears whole, or not at all.
std::string AwaitPortsFile(const std::string& path, Child& child) {
    // 2000 rounds of 5 ms give the program about ten seconds. If the child could not be started,
    // the loop ends at once.
    for (int i = 0; i < 2000 && child.running(); ++i) {
        const std::string text = ReadFile(path);
        if (!text.empty()) {
            return text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // PortFrom turns this empty text into -1, so the caller's check that the port is above 0 fails
    // and prints stderr.
    return {};
}

class ProgramTest : public ::testing::Test {
  protected:
    std::string Out() const { return dir.File("out.txt"); }
    std::string Err() const { return dir.File("err.txt"); }
    // A Child declared in a test body is destroyed before the fixture, so the process is gone
    // before its directory is.
    TempDir dir;
};

TEST_F(ProgramTest, WritesItsPortsAndServesUntilTerminated) {
    const std::string ports = dir.File("ports");
    Child child({"--http-port", "0", "--https-port", "0", "--user", "demo:demo-password",
                 "--ports-file", ports, "--log-requests"},
                Out(), Err());
    ASSERT_TRUE(child.running());
    const std::string text = AwaitPortsFile(ports, child);
    const int http = PortFrom(text, "http");
    const int https = PortFrom(text, "https");
    ASSERT_GT(http, 0) << text << ReadFile(Err());
    ASSERT_GT(https, 0) << text;
    // Building the text again from the parsed numbers pins the format: http first, then https,
    // each on its own line, and nothing else.
    EXPECT_EQ(text, "http=" + std::to_string(http) + "\nhttps=" + std::to_string(https) + "\n");

    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(http),
                                   "https://127.0.0.1:" + std::to_string(https)}) {
        ProbeRequest login;
        login.url = url + "/portal/apis/login.cgi?act=login";
        login.postBody = "account=demo&password=demo-password";
        login.verifyPeer = false;
        const ProbeReply reply = Fetch(login);
        ASSERT_EQ(reply.result, CURLE_OK) << url;
        EXPECT_TRUE(ParseJson(reply.body).get("success", false).asBool()) << reply.body;
    }

    child.Signal(SIGTERM);
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(ReadFile(Out()), text);
    const std::string log = ReadFile(Err());
    // The log names the account but must not show the password, although the program got it both
    // on the command line and in the request body.
    EXPECT_NE(log.find("HTTPS POST /portal/apis/login.cgi?act=login account=demo"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("demo-password"), std::string::npos) << log;
}

TEST_F(ProgramTest, WithoutUsersEveryLoginFailsAndSigintStopsIt) {
    const std::string ports = dir.File("ports");
    Child child({"--no-https", "--ports-file", ports}, Out(), Err());
    const std::string text = AwaitPortsFile(ports, child);
    const int http = PortFrom(text, "http");
    ASSERT_GT(http, 0) << ReadFile(Err());
    EXPECT_EQ(PortFrom(text, "https"), -1) << text;

    ProbeRequest login;
    login.url = "http://127.0.0.1:" + std::to_string(http) + "/portal/apis/login.cgi?act=login";
    login.postBody = "account=&password=";
    // The default of 0 makes a reply without an error_code fail as well.
    EXPECT_EQ(ParseJson(Fetch(login).body).get("error_code", 0).asInt(), 5100);

    child.Signal(SIGINT);
    EXPECT_EQ(child.Wait(), 0);
}

TEST_F(ProgramTest, KeepsHaulbaysStateInItsStateFile) {
    const std::string ports = dir.File("ports");
    const std::string state = dir.File("state.json");
    // One whole life of the program: start, log in, work, stop. Two runs share nothing but the
    // state file. The ports file is removed at the end, or the next run would read the old port
    // from it.
    const auto run =
        [&](const std::function<void(const std::string& base, const std::string& sid)>& work) {
            Child child(
                {"--no-https", "--user", "demo:pw", "--state", state, "--ports-file", ports}, Out(),
                Err());
            const int http = PortFrom(AwaitPortsFile(ports, child), "http");
            // ASSERT leaves only this lambda, which is why the lambda returns nothing; the test
            // itself goes on.
            ASSERT_GT(http, 0) << ReadFile(Err());
            const std::string base = "http://127.0.0.1:" + std::to_string(http);
            ProbeRequest login;
            login.url = base + "/portal/apis/login.cgi?act=login";
            login.postBody = "account=demo&password=pw";
            const std::string sid = ParseJson(Fetch(login).body).get("sid", "").asString();
            work(base, sid);
            child.Signal(SIGTERM);
            EXPECT_EQ(child.Wait(), 0) << ReadFile(Err());
            ::unlink(ports.c_str());
        };
    run([](const std::string& base, const std::string& sid) {
        ProbeRequest add;
        add.url = base + "/apps/haulbay/btdlm.cgi?act=rss-feed-add&sid=" + sid;
        add.postBody = "title=Kept&url=http://kept.example.org/rss";
        EXPECT_TRUE(ParseJson(Fetch(add).body).get("success", false).asBool());
    });
    EXPECT_NE(ReadFile(state).find("kept.example.org"), std::string::npos);
    // A new process has to know the feed from the state file alone.
    run([](const std::string& base, const std::string& sid) {
        ProbeRequest list;
        list.url = base + "/apps/haulbay/btdlm.cgi?act=rss-feed-list&sid=" + sid;
        list.postBody = "";
        const Json::Value feeds = ParseJson(Fetch(list).body);
        ASSERT_EQ(feeds["items"].size(), 1u) << feeds;
        EXPECT_EQ(feeds["items"][0]["title"].asString(), "Kept");
    });
}

struct ExitCase {
    std::vector<std::string> args;
    int exitCode;
    const char* outputHas;  // in stdout for 0, in stderr otherwise
};

// googletest calls this to show a case. The arguments are joined by "_", so {"--user", "x"}
// reaches CaseLabel as "--user_x".
void PrintTo(const ExitCase& c, std::ostream* os) {
    std::string joined;
    for (const std::string& arg : c.args) {
        joined += (joined.empty() ? "" : "_") + arg;
    }
    *os << CaseLabel(joined);
}

class ProgramExitTest : public ProgramTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ProgramExitTest, EndsAtOnceWithItsExitCode) {
    Child child(GetParam().args, Out(), Err());
    ASSERT_TRUE(child.running());
    // No signal is sent, so the options of each case must make the program end by itself.
    EXPECT_EQ(child.Wait(), GetParam().exitCode);
    const std::string output = ReadFile(GetParam().exitCode == 0 ? Out() : Err());
    EXPECT_NE(output.find(GetParam().outputHas), std::string::npos) << output;
}

// A command line that cannot be understood ends with 2, a start that fails on a well-formed one
// with 1, and help with 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramExitTest,
    ::testing::Values(
        ExitCase{{"--help"}, 0, "--ports-file FILE"}, ExitCase{{"--bogus"}, 2, "unknown option"},
        ExitCase{{"--user", "x"}, 2, "NAME:PASSWORD"},
        ExitCase{{"--bind", "0.0.0.0"}, 1, "loopback"},
        ExitCase{{"--cert", "/nonexistent.pem", "--key", "/nonexistent.key"}, 1, "cannot read"},
        ExitCase{{"--state", "/proc/version"}, 1, "/proc/version"}));

}  // namespace
}  // namespace tandrel::sim::testing
