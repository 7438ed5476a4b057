/*
 * Runs real programs through StartDetached, RunAndWait and RunAndRead and judges them by what they
 * leave behind: a report file, an exit code, captured output or an error text. A detached program
 * gives its caller no exit code, so WaitForFile polls for its report instead. The process tests
 * end by asking waitpid for any child; the answer -1 shows that none is left. The last two tests
 * start nothing and only check where programs are looked for.
 */
#include "platform/process/detached_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/program_location.h"
#include "tests/harborlink_support/temp_dir.h"

namespace tandrel::platform {
namespace {

using hltest::TempDir;

// Polls up to 500 times with 10 ms between tries, so it gives up after about 5 s and returns an
// empty string. The text counts as complete only once it contains "end", which the script writes
// last; a file caught half written is read again from its start.
std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(path);
        std::stringstream text;
        // Streaming an empty buffer sets the fail bit of `text`, so a file that exists but holds
        // nothing yet counts as not ready.
        if (in && (text << in.rdbuf()) && text.str().find("end") != std::string::npos) {
            return text.str();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

TEST(StartDetached, RunsTheProgramInItsOwnSessionWithoutInheritingDescriptors) {
    TempDir dir;
    const std::string out = dir.File("report");
    // A descriptor this process forgot to mark close-on-exec must not reach the program.
    const int leaked = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 3);
    const std::string script =
        "echo parent=$PPID; echo session=$(cut -d' ' -f6 /proc/$$/stat); "
        "ls /proc/$$/fd; echo end";
    std::string error;
    ASSERT_TRUE(StartDetached("/bin/sh", {"-c", script + " > " + out}, &error)) << error;
    const std::string report = WaitForFile(out);
    close(leaked);
    ASSERT_FALSE(report.empty());

    EXPECT_EQ(report.find("parent=" + std::to_string(getpid()) + "\n"), std::string::npos);
    EXPECT_EQ(report.find("session=" + std::to_string(getsid(0)) + "\n"), std::string::npos);
    std::istringstream lines(report.substr(report.find('\n', report.find("session=")) + 1));
    std::string line;
    while (std::getline(lines, line) && line != "end") {
        EXPECT_LT(std::stoi(line), 3) << "descriptor " << line << " was inherited";
    }
    // Nothing is left for this process to reap.
    int status = 0;
    // With WNOHANG, waitpid gives 0 while a child still runs and its pid once it has ended; -1
    // means that this process has no child at all.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
}

TEST(StartDetached, ReportsProgramsThatCannotRun) {
    TempDir dir;
    const std::string notExecutable = dir.File("plain");
    // A file created this way gets no execute bit, so running it fails although its first line
    // names a shell.
    std::ofstream(notExecutable) << "#!/bin/sh\n";
    struct Case {
        std::string program;
        std::string expect;
    } cases[] = {
        {dir.File("missing"), "No such file"},
        {notExecutable, "Permission denied"},
        {"sh", "absolute"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(StartDetached(c.program, {}, &error)) << c.program;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.program << ": " << error;
        // Cleared so that the text checked next can only come from RunAndWait, not from
        // StartDetached before it.
        error.clear();
        EXPECT_EQ(RunAndWait(c.program, {}, &error), -1) << c.program;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.program << ": " << error;
    }
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
}

TEST(RunAndWait, GivesTheExitCodeOnceTheProgramEnded) {
    TempDir dir;
    const std::string out = dir.File("out");
    const struct {
        std::string script;
        int expected;
    } cases[] = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"sleep 0.2; echo done > " + out, 0},  // waited for: the file is there on return
        {"kill -9 $$", -1},                    // ended by a signal
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(RunAndWait("/bin/sh", {"-c", c.script}, &error), c.expected) << c.script;
    }
    std::ifstream written(out);
    std::string line;
    EXPECT_TRUE(std::getline(written, line));
    EXPECT_EQ(line, "done");
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);  // reaped
}

TEST(RunAndRead, KeepsTheFirstBytesOfTheOutputAndWaitsForTheEnd) {
    // maxBytes limits what is kept, not what the program may write: "abcdef" with a limit of 3
    // gives "abc", and exit code 4 still comes back.
    const struct {
        std::string script;
        size_t maxBytes;
        std::string output;
        int expected;
    } cases[] = {
        {"printf 'Package: tandrel\\nVersion: 2.0\\n'", 4096, "Package: tandrel\nVersion: 2.0\n",
         0},
        {"printf abcdef; exit 4", 3, "abc", 4},
        // Far more than a pipe holds: read to the end, so the program is never stuck.
        {"head -c 1000000 /dev/zero | tr '\\0' x", 5, "xxxxx", 0},
        {"echo to-standard-error >&2", 100, "", 0},
    };
    for (const auto& c : cases) {
        // The old content shows that the output is replaced, not appended to; the script that
        // writes only to standard error must leave it empty.
        std::string output = "left over", error;
        EXPECT_EQ(RunAndRead("/bin/sh", {"-c", c.script}, &output, c.maxBytes, &error), c.expected)
            << c.script << error;
        EXPECT_EQ(output, c.output) << c.script;
    }
    std::string output, error;
    EXPECT_EQ(RunAndRead("/nonexistent/program", {}, &output, 10, &error), -1);
    EXPECT_FALSE(error.empty());
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);  // reaped
}

TEST(ProgramLocation, FindsProgramsBesideThisOne) {
    const std::string self = SelfExecutablePath();
    ASSERT_FALSE(self.empty());
    const std::string name = self.substr(self.rfind('/') + 1);
    EXPECT_EQ(FindSiblingProgram(name), self);
    EXPECT_EQ(FindSiblingProgram("no-such-program-here"), "");
    EXPECT_EQ(FindSiblingProgram("../" + name), "");
    EXPECT_EQ(FindSiblingProgram(""), "");
}

// Installed, tandrel is in bin/ and its helpers in libexec/velmora/: each must find the other.
TEST(ProgramLocationTest, CandidatesCoverBothInstalledFolders) {
    struct Case {
        std::string folder;
        std::vector<std::string> expected;
    };
    // The order counts, because the lists are compared element by element. The ".." parts stay
    // unresolved: from /usr/libexec/velmora, "../../bin/skyren" leads to /usr/bin/skyren, and of
    // these folders only that one gets a third candidate.
    const Case cases[] = {
        {"/usr/bin", {"/usr/bin/skyren", "/usr/bin/../libexec/velmora/skyren"}},
        {"/usr/libexec/velmora",
         {"/usr/libexec/velmora/skyren", "/usr/libexec/velmora/../libexec/velmora/skyren",
          "/usr/libexec/velmora/../../bin/skyren"}},
        {"/home/u/build/ui/app",
         {"/home/u/build/ui/app/skyren", "/home/u/build/ui/app/../libexec/velmora/skyren"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SiblingProgramCandidates(c.folder, "skyren"), c.expected) << c.folder;
    }
}

}  // namespace
}  // namespace tandrel::platform
