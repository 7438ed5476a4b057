// Texts from the NAS in tandrel-cli's text output: control characters are shown escaped, so a
// task or feed name cannot drive the terminal; --json keeps them as they are (escaped by JSON).

#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/nas_simulator.h"
#include "tests/cli/run_process.h"
#include "tools/tandrel-cli/terminal_text.h"

namespace tandrel::testing {
namespace {

// Sets the title, rings, goes back to the line's start and clears the screen.
const std::string kHostile = "evil\x1b]0;pwned\x07\r\x1b[2Jname\x7f";
const std::string kShown = "evil\\x1b]0;pwned\\x07\\r\\x1b[2Jname\\x7f";

TEST(TerminalTextTest, ControlCharactersAreShownEscapedAndTheRestKept) {
    struct Case {
        std::u16string text;
        std::string shown;
    };
    const Case cases[] = {
        {u"plain name", "plain name"},
        {u"\u00e4\u4e0b \U0001F511", "\u00e4\u4e0b \U0001F511"},
        {u"a\rb\nc\td", "a\\rb\\nc\\td"},
        {u"\x1b[31mred", "\\x1b[31mred"},
        {u"bell\x07", "bell\\x07"},
        {std::u16string(u"nul\0x", 5), "nul\\x00x"},
        {u"del\x7f", "del\\x7f"},
        {u"csi\x9b"
         u"2J",
         "csi\\u009b2J"},
        {u"\x85next", "\\u0085next"},
        {u"txt.\u202Eexe", "txt.\\u202eexe"},
        {u"\u2066isolate\u2069", "\\u2066isolate\\u2069"},
        {u"back\\slash", "back\\slash"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::TerminalText(c.text), c.shown);
    }
    EXPECT_EQ(cli::TerminalText(kHostile), kShown);
    // Bytes that are not UTF-8 are replaced, never passed on (0x9b alone is an 8-bit CSI).
    EXPECT_EQ(cli::TerminalText(std::string("a\x9b"
                                            "b")),
              "a\uFFFDb");
}

// Every byte a terminal could take as a command: C0 controls but the line ends, and DEL.
bool HasControlBytes(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
    }
    return false;
}

class CliTerminalTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tandrel-cli-terminal-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const std::string state = (dir_ / "state.json").string();
        sim::SimConfig config;
        config.httpsPort = -1;
        config.sampleData = true;
        config.stateFile = state;
        config.accounts.push_back({"carol", "pw", true, false});
        {
            sim::NasSimulator first(config);
            std::string error;
            ASSERT_TRUE(first.Start(&error)) << error;
            ASSERT_TRUE(first.SaveState(&error)) << error;
        }
        // The names a hostile NAS could give, put into the state the next NAS starts from.
        Json::Value doc;
        {
            std::ifstream in(state);
            ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, nullptr));
        }
        ASSERT_GT(doc["tasks"]["list"].size(), 0u);
        ASSERT_GT(doc["rss"]["feeds"].size(), 0u);
        ASSERT_GT(doc["rss"]["filters"].size(), 0u);
        doc["tasks"]["list"][0]["name"] = kHostile;
        doc["rss"]["feeds"][0]["title"] = kHostile;
        doc["rss"]["filters"][0]["name"] = kHostile;
        std::ofstream(state) << Json::writeString(Json::StreamWriterBuilder(), doc);
        sim_ = std::make_unique<sim::NasSimulator>(config);
        std::string error;
        ASSERT_TRUE(sim_->Start(&error)) << error;
    }
    void TearDown() override {
        if (sim_) sim_->Stop();
        std::filesystem::remove_all(dir_);
    }
    ProcessResult Cli(std::vector<std::string> args) {
        std::vector<std::string> all = {
            "--nas", "http://127.0.0.1:" + std::to_string(sim_->httpPort()), "--user", "carol"};
        all.insert(all.end(), args.begin(), args.end());
        return RunProcess(TANDREL_CLI_PATH, all, {"TANDREL_PASSWORD=pw"});
    }

    std::filesystem::path dir_;
    std::unique_ptr<sim::NasSimulator> sim_;
};

TEST_F(CliTerminalTextTest, NasNamesReachTheTerminalEscapedAndJsonWhole) {
    ProcessResult r = Cli({"--json", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Json::Value list;
    std::istringstream in(r.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &list, nullptr)) << r.out;
    std::string id;
    for (const Json::Value& task : list["tasks"]) {
        if (task["name"].asString() == kHostile) id = task["id"].asString();
    }
    ASSERT_FALSE(id.empty()) << "the JSON output gives the name as the NAS sent it";
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);  // JSON's own escape, \u001b

    const std::vector<std::string> commands[] = {
        {"list"}, {"info", id}, {"rss", "feeds"}, {"rss", "filters"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0] + (command.size() > 1 ? " " + command[1] : ""));
        r = Cli(command);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_FALSE(HasControlBytes(r.out)) << r.out;
        EXPECT_FALSE(HasControlBytes(r.err)) << r.err;
        EXPECT_NE(r.out.find(kShown), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace tandrel::testing
