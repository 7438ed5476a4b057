// Saved NAS entries through tandrel-cli: add, list, remove, --slot, and the import of a Windows
// registry export whose passwords were protected on Windows.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/registry/registry_store.h"
#include "sim/nas_simulator.h"
#include "tests/cli/run_process.h"

namespace tandrel::testing {
namespace {

// Gives each test its own directory and a running simulator with two accounts. Every Cli call is a
// new process, so what one call saves reaches the next through registry.db in that directory, not
// through memory.
class CliSavedNasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("tandrel-cli-saved-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a directory left by an earlier run could bear the same name;
        // its saved entries would shift the slots the tests count on.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        sim::SimConfig config;
        config.httpsPort = -1;
        config.accounts.push_back({"admin", "secret", true, false});
        config.accounts.push_back({"carol", "correcthorsebattery", true, false});
        sim_ = std::make_unique<sim::NasSimulator>(config);
        std::string error;
        ASSERT_TRUE(sim_->Start(&error)) << error;
    }
    void TearDown() override {
        sim_->Stop();
        std::filesystem::remove_all(dir_);
    }
    // The config names no HTTP port, so the number is asked of the simulator, which must have been
    // started.
    std::string Port() const { return std::to_string(sim_->httpPort()); }
    std::string Nas() const { return "http://127.0.0.1:" + Port(); }
    ProcessResult Cli(std::vector<std::string> args, const std::string& password = {}) {
        std::vector<std::string> env = {"VELMORA_REGISTRY=" + (dir_ / "registry.db").string()};
        // With no password given the variable is not added, so the calls that use --slot have to
        // log in with what was saved.
        if (!password.empty()) env.push_back("TANDREL_PASSWORD=" + password);
        return RunProcess(TANDREL_CLI_PATH, args, env);
    }

    std::filesystem::path dir_;
    std::unique_ptr<sim::NasSimulator> sim_;
};

TEST_F(CliSavedNasTest, AddListUseAndRemove) {
    EXPECT_EQ(Cli({"--nas", Nas(), "--user", "admin", "nas", "add"}, "secret").exitCode, 0);
    EXPECT_EQ(
        Cli({"--nas", Nas(), "--user", "carol", "nas", "add"}, "correcthorsebattery").exitCode, 0);
    // A wrong password is found by the connection test and nothing is saved.
    ProcessResult r = Cli({"--nas", Nas(), "--user", "admin", "nas", "add"}, "wrong");
    EXPECT_EQ(r.exitCode, 13);

    r = Cli({"nas", "list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The row starts with the slot number and the address, so this also shows that the first entry
    // added went to slot 0.
    EXPECT_NE(r.out.find("0     127.0.0.1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("carol"), std::string::npos);
    // The list must not reveal saved passwords. Searching for just the beginning of carol's also
    // catches one that was cut short.
    EXPECT_EQ(r.out.find("secret"), std::string::npos);
    EXPECT_EQ(r.out.find("correcthorse"), std::string::npos);

    EXPECT_EQ(Cli({"--slot", "1", "test"}).exitCode, 0);
    // Slot 2 is empty because the add with the wrong password saved nothing.
    EXPECT_EQ(Cli({"--slot", "2", "test"}).exitCode, 1);

    // Removing slot 0 moves carol forward to slot 0.
    EXPECT_EQ(Cli({"nas", "remove", "0"}).exitCode, 0);
    r = Cli({"--json", "nas", "list"});
    EXPECT_NE(r.out.find(R"("account":"carol")"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(R"("slot":0)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("admin"), std::string::npos);
    r = Cli({"--slot", "0", "test"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("carol"), std::string::npos);
}

// Three entries fill the list, even though all of them have the same address and user: equal
// entries are not merged.
TEST_F(CliSavedNasTest, AFourthNasIsRefused) {
    for (int i = 0; i < 3; ++i) {
        // --no-test skips the connection test, which would otherwise refuse the wrong password "x"
        // before the entry is saved.
        ASSERT_EQ(Cli({"--nas", Nas(), "--user", "admin", "nas", "add", "--no-test"}, "x").exitCode,
                  0);
    }
    // The password is right this time, so the refusal comes from the full list and not from the
    // login.
    const ProcessResult r = Cli({"--nas", Nas(), "--user", "admin", "nas", "add"}, "secret");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(
        r.err.find("Could not add new NAS. The maximum number of connections has been reached."),
        std::string::npos)
        << r.err;
}

// The UTF-16LE text of a .reg file; `pw` values are raw code units, exactly as exported.
class RegWriter {
  public:
    // The text opens with a byte order mark, which Units writes as FF FE, the sign of UTF-16LE.
    RegWriter() { Units(u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n"); }
    // Opens a section; the values written next belong to it until another Key call.
    void Key(const std::u16string& path) {
        Units(u"[HKEY_CURRENT_USER\\Software\\VELMORA\\Tandrel" + path + u"]\r\n");
    }
    // Name and value are written without escaping, so callers pass text that has no quotes or
    // backslashes.
    void String(const std::u16string& name, const std::u16string& value) {
        Units(u"\"" + name + u"\"=\"" + value + u"\"\r\n");
    }
    void Dword(const std::u16string& name, bool value) {
        // A dword is written as eight hex digits: seven zeros here, then 0 or 1.
        Units(u"\"" + name + u"\"=dword:0000000" + (value ? u"1" : u"0") + u"\r\n");
    }
    // Splits each code unit on its own, low byte first, so 0x5B8B becomes 8B 5B. As nothing is
    // converted or checked, a lone surrogate reaches the file unchanged.
    void Units(const std::u16string& text) {
        for (char16_t c : text) {
            bytes_.push_back(static_cast<char>(c & 0xFF));
            bytes_.push_back(static_cast<char>(c >> 8));
        }
    }
    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

// Widens byte by byte, which is right only for ASCII; the tests use it for port digits.
std::u16string Ascii(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

TEST_F(CliSavedNasTest, ImportedWindowsEntriesLogIn) {
    // "secret" and "correcthorsebattery" protected under the default passphrase on Windows; the
    // second holds the lone surrogate 0xDF26.
    const std::u16string secret = {0x5B8B, 0x3637, 0xA260, 0x6045, 0x0358, 0x1A4A};
    // Kept as raw code units because a lone surrogate has no valid UTF-8 form and would not
    // survive a conversion.
    const std::u16string horse = {0x5B9B, 0x363D, 0xA271, 0x6045, 0x0358, 0x1A5D, 0x330A,
                                  0x4A7D, 0x7D0B, 0x0F60, 0x3F78, 0xF8BB, 0x17A1, 0xEBAD,
                                  0x42BC, 0x6CEF, 0xDF26, 0xC58C, 0xA374};
    RegWriter reg;
    // The root key holds a setting and no NAS. The numbered subkeys below carry one entry each and
    // are used afterwards as slots 0 and 1.
    reg.Key(u"");
    reg.String(u"Lang", u"en");
    reg.Units(u"\r\n");
    reg.Key(u"\\0");
    reg.String(u"Host", u"127.0.0.1");
    reg.String(u"ID", u"admin");
    reg.String(u"PW", secret);
    reg.String(u"Port", Ascii(Port()));
    reg.Dword(u"Https", false);
    reg.Units(u"\r\n");
    reg.Key(u"\\1");
    reg.String(u"Host", u"127.0.0.1");
    reg.String(u"ID", u"carol");
    reg.String(u"PW", horse);
    reg.String(u"Port", Ascii(Port()));
    reg.Dword(u"Https", false);
    const auto file = dir_ / "export.reg";
    // Binary mode keeps line ends and zero bytes as they are. The temporary stream closes at the
    // end of the statement, so the file is complete before the CLI reads it.
    std::ofstream(file, std::ios::binary) << reg.bytes();

    ProcessResult r = Cli({"import-reg", file.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // No password is passed, so exit code 0 means the imported one was turned back into the text
    // the simulator expects.
    r = Cli({"--slot", "0", "test"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = Cli({"--slot", "1", "test"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(CliSavedNasTest, BrokenExportImportsNothing) {
    RegWriter reg;
    reg.Key(u"\\0");
    reg.String(u"Host", u"127.0.0.1");
    // The value lacks its closing quote. The host before it is well formed, so an import that
    // saved entries while still reading would show up in the list below.
    reg.Units(u"\"Port\"=\"unterminated\r\n");
    const auto file = dir_ / "broken.reg";
    std::ofstream(file, std::ios::binary) << reg.bytes();
    const ProcessResult r = Cli({"import-reg", file.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("broken.reg:"), std::string::npos) << r.err;
    EXPECT_EQ(Cli({"nas", "list"}).out.find("127.0.0.1"), std::string::npos);
}

// A value the program could not read is refused at the import, by line, and nothing of the
// file reaches the store: the NAS saved before stays, host, account and password.
TEST_F(CliSavedNasTest, MistypedValuesInAnExportAreRefusedByLine) {
    ASSERT_EQ(Cli({"--nas", Nas(), "--user", "admin", "nas", "add"}, "secret").exitCode, 0);
    struct Case {
        const char* what;
        const char16_t* name;
        std::u16string line;  // the value as the file holds it
        std::string message;
    };
    const Case cases[] = {
        {"Https as text", u"Https", u"\"Https\"=\"yes\"", "\"Https\" must be a dword"},
        {"Host as dword", u"Host", u"\"Host\"=dword:00000001", "\"Host\" must be a text"},
        {"Port out of range", u"Port", u"\"Port\"=\"99999999999\"",
         "\"Port\" must be a port number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegWriter reg;
        reg.Key(u"\\0");  // line 3
        const std::u16string values[][2] = {
            {u"Host", u"\"Host\"=\"10.0.0.9\""},
            {u"ID", u"\"ID\"=\"mallory\""},
            {u"PW", u"\"PW\"=\"x\""},
            {u"Port", u"\"Port\"=\"8080\""},
            {u"Https", u"\"Https\"=dword:00000000"},
        };
        int line = 4;
        int badLine = 0;
        for (const auto& [name, text] : values) {
            const bool bad = name == c.name;
            if (bad) badLine = line;
            reg.Units((bad ? c.line : text) + u"\r\n");
            ++line;
        }
        const auto file = dir_ / "mistyped.reg";
        std::ofstream(file, std::ios::binary) << reg.bytes();
        ProcessResult r = Cli({"import-reg", file.string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("mistyped.reg:" + std::to_string(badLine) + ": " + c.message),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("nothing was imported"), std::string::npos) << r.err;

        r = Cli({"--json", "nas", "list"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(R"("account":"admin")"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(R"("host":"127.0.0.1")"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("mallory"), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Cli({"--slot", "0", "test"}).exitCode, 0);
    }
}

// An entry the program cannot read (written by another version, or by hand) is reported by
// every command that reads the list, never deleted by one, and its slot stays its own.
TEST_F(CliSavedNasTest, UnreadableEntryIsReportedKeptAndSkipped) {
    ASSERT_EQ(Cli({"--nas", Nas(), "--user", "admin", "nas", "add"}, "secret").exitCode, 0);
    const std::u16string key = u"Software\\VELMORA\\Tandrel\\0";
    std::vector<platform::RegNamedValue> before;
    {
        platform::RegistryOpenResult opened =
            platform::RegistryStore::Open((dir_ / "registry.db").string());
        ASSERT_TRUE(opened.store);
        ASSERT_EQ(opened.store->SetString(key, u"Https", u"yes"), platform::RegStatus::kOk);
        ASSERT_EQ(opened.store->Values(key, before), platform::RegStatus::kOk);
    }
    auto unchanged = [&] {
        platform::RegistryOpenResult opened =
            platform::RegistryStore::Open((dir_ / "registry.db").string());
        std::vector<platform::RegNamedValue> now;
        if (!opened.store || opened.store->Values(key, now) != platform::RegStatus::kOk) {
            return false;
        }
        if (now.size() != before.size()) return false;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i].name != before[i].name || now[i].value.data != before[i].value.data) {
                return false;
            }
        }
        return true;
    };
    const std::string report = "slot 0: the saved NAS cannot be read (\"Https\" must be a dword";

    for (int run = 0; run < 2; ++run) {
        ProcessResult r = Cli({"nas", "list"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find(report), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("127.0.0.1"), std::string::npos) << r.out;
        EXPECT_TRUE(unchanged());
    }
    ProcessResult r = Cli({"--json", "nas", "list"});
    EXPECT_NE(r.out.find(R"("unreadable":[{"host":"127.0.0.1","problem":)"), std::string::npos)
        << r.out;
    r = Cli({"--slot", "0", "test"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("\"Https\" must be a dword"), std::string::npos) << r.err;

    // A new NAS takes slot 1; removing it leaves slot 0 alone.
    r = Cli({"--nas", Nas(), "--user", "carol", "nas", "add"}, "correcthorsebattery");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Saved as slot 1."), std::string::npos) << r.out;
    EXPECT_EQ(Cli({"--slot", "1", "test"}).exitCode, 0);
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(Cli({"nas", "remove", "1"}).exitCode, 0);
    EXPECT_TRUE(unchanged());

    // Only asking for its slot deletes it.
    EXPECT_EQ(Cli({"nas", "remove", "0"}).exitCode, 0);
    r = Cli({"nas", "list"});
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(unchanged());
}

}  // namespace
}  // namespace tandrel::testing
