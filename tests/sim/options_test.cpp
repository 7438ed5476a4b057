// nas-sim's command line, configuration file and request lines.

#include "sim/program/options.h"
#include "tests/sim/case_label.h"

#include <gtest/gtest.h>

#include "sim/certificates.h"
#include "sim/program/config_file.h"
#include "sim/program/request_line.h"
#include "sim/program/setting_texts.h"
#include "tests/sim/temp_dir.h"

namespace tandrel::sim {
namespace {

// Checks how text becomes settings and how a request becomes a log line: command line arguments,
// account and failure texts, and JSON configuration all end up in the fields of a SimConfig or one
// of its parts. Parse serves the tests that expect success; a refusal is reported with its error
// text, but the options are returned all the same, so the checks after it still run. Tables of
// parameterized cases cover the small text formats and the refused input.
ProgramOptions Parse(const std::vector<std::string>& args) {
    ProgramOptions options;
    std::string error;
    EXPECT_TRUE(ParseProgramOptions(args, &options, &error)) << error;
    return options;
}

TEST(ProgramOptionsTest, DefaultsHaveNoAccountsAndBothListenersOnFreePorts) {
    const ProgramOptions options = Parse({});
    EXPECT_TRUE(options.config.accounts.empty());
    EXPECT_EQ(options.config.bindAddress, "127.0.0.1");
    // Port 0 leaves the choice to the system, which keeps it apart from -1, the value for a
    // listener that is off.
    EXPECT_EQ(options.config.httpPort, 0);
    EXPECT_EQ(options.config.httpsPort, 0);
    EXPECT_TRUE(options.config.haulbayInstalled);
    EXPECT_TRUE(options.config.haulbayEnabled);
    EXPECT_FALSE(options.logRequests);
    EXPECT_TRUE(options.portsFile.empty());
}

TEST(ProgramOptionsTest, ReadsEveryOption) {
    const ProgramOptions options = Parse({"--bind",        "::1",
                                          "--http-port",   "8080",
                                          "--https-port",  "8443",
                                          "--cert",        "c.pem",
                                          "--key",         "k.pem",
                                          "--user",        "demo:pw",
                                          "--user",        "x:a:b:noright:admin",
                                          "--haulbay",     "disabled",
                                          "--fail",        "login=html404",
                                          "--fail",        "*=fail:5019",
                                          "--delay-ms",    "250",
                                          "--ports-file",  "p.txt",
                                          "--log-requests"});
    EXPECT_EQ(options.config.bindAddress, "::1");
    EXPECT_EQ(options.config.httpPort, 8080);
    EXPECT_EQ(options.config.httpsPort, 8443);
    EXPECT_EQ(options.config.certFile, "c.pem");
    EXPECT_EQ(options.config.keyFile, "k.pem");
    // --user and --fail may be repeated; each use appends an entry, in the order given.
    ASSERT_EQ(options.config.accounts.size(), 2u);
    EXPECT_EQ(options.config.accounts[1].name, "x");
    // From "x:a:b:noright:admin" the name is taken up to the first colon and the known flags are
    // taken off the end. What is left between them, "a:b", is the password, colon included.
    EXPECT_EQ(options.config.accounts[1].password, "a:b");
    EXPECT_FALSE(options.config.accounts[1].haulbayRight);
    EXPECT_TRUE(options.config.accounts[1].admin);
    // "disabled" clears haulbayEnabled only. The installed flag is a separate setting, cleared by
    // "missing" in the configuration file test.
    EXPECT_TRUE(options.config.haulbayInstalled);
    EXPECT_FALSE(options.config.haulbayEnabled);
    ASSERT_EQ(options.config.failures.size(), 2u);
    EXPECT_EQ(options.config.failures[0].act, "login");
    EXPECT_EQ(options.config.failures[0].mode, FailMode::Html404);
    // The act "*" is stored as an empty string, the same result as a text with nothing before the
    // equals sign.
    EXPECT_EQ(options.config.failures[1].act, "");
    EXPECT_EQ(options.config.failures[1].mode, FailMode::FailWithCode);
    EXPECT_EQ(options.config.failures[1].errorCode, 5019);
    EXPECT_EQ(options.config.replyDelay.count(), 250);
    EXPECT_EQ(options.portsFile, "p.txt");
    EXPECT_TRUE(options.logRequests);
}

TEST(ProgramOptionsTest, NoHttpsTurnsTheSecondListenerOff) {
    EXPECT_EQ(Parse({"--no-https"}).config.httpsPort, -1);
}

struct AccountCase {
    const char* text;
    const char* name;
    const char* password;
    bool right;
    bool admin;
};

// GoogleTest finds this overload by argument type and uses it to show the case. The label escapes
// spaces, so "a b:p w" appears as ax20b:px20w.
void PrintTo(const AccountCase& c, std::ostream* os) {
    *os << testing::CaseLabel(c.text);
}

class AccountTextTest : public ::testing::TestWithParam<AccountCase> {};

TEST_P(AccountTextTest, SplitsNamePasswordAndFlags) {
    SimAccount account;
    std::string error;
    // Fatal on failure, since the fields below mean nothing after a refused text.
    ASSERT_TRUE(ParseAccount(GetParam().text, &account, &error)) << error;
    EXPECT_EQ(account.name, GetParam().name);
    EXPECT_EQ(account.password, GetParam().password);
    EXPECT_EQ(account.haulbayRight, GetParam().right);
    EXPECT_EQ(account.admin, GetParam().admin);
}

// The flags are accepted in either order, and an empty password is allowed as long as the colon is
// there. In "a:x:y" the last piece is no known flag, so it stays in the password as "x:y". Without
// "noright" an account has the right, and without "admin" it is no administrator.
INSTANTIATE_TEST_SUITE_P(Cases, AccountTextTest,
                         ::testing::Values(AccountCase{"demo:demo-password", "demo",
                                                       "demo-password", true, false},
                                           AccountCase{"a:", "a", "", true, false},
                                           AccountCase{"a:p:noright", "a", "p", false, false},
                                           AccountCase{"a:p:admin", "a", "p", true, true},
                                           AccountCase{"a:p:admin:noright", "a", "p", false, true},
                                           AccountCase{"a:x:y", "a", "x:y", true, false},
                                           AccountCase{"a b:p w", "a b", "p w", true, false}));

class RejectedArgumentsTest : public ::testing::TestWithParam<std::vector<std::string>> {};

// Returning false is not enough: each refusal must also leave a message to show the user.
TEST_P(RejectedArgumentsTest, GiveAnError) {
    ProgramOptions options;
    std::string error;
    EXPECT_FALSE(ParseProgramOptions(GetParam(), &options, &error));
    EXPECT_FALSE(error.empty());
}

// Covers an unknown option, a bare word, a missing value and a port one past 65535. "80x" shows
// that a number must be used up to its end, and ":pw" that a name can't be empty. A failure text
// may carry a number only where its mode takes one: "html404:3" and "malformed:3" are refused, as
// are an empty number after "fail:" and a drip of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedArgumentsTest,
    ::testing::Values(
        std::vector<std::string>{"--nope"}, std::vector<std::string>{"demo"},
        std::vector<std::string>{"--http-port"}, std::vector<std::string>{"--http-port", "65536"},
        std::vector<std::string>{"--http-port", "-1"},
        std::vector<std::string>{"--https-port", "80x"},
        std::vector<std::string>{"--user", "nopassword"}, std::vector<std::string>{"--user", ":pw"},
        std::vector<std::string>{"--haulbay", "maybe"}, std::vector<std::string>{"--fail", "login"},
        std::vector<std::string>{"--fail", "login=explode"},
        std::vector<std::string>{"--fail", "login=html404:3"},
        std::vector<std::string>{"--fail", "login=fail:"},
        std::vector<std::string>{"--fail", "login=drip:0"},
        std::vector<std::string>{"--fail", "login=oversize:big"},
        std::vector<std::string>{"--fail", "login=malformed:3"},
        std::vector<std::string>{"--delay-ms", "-5"},
        std::vector<std::string>{"--config", "/nonexistent/nas-sim.json"}));

// The code field is the number after the colon whatever the mode makes of it, and 0 when the text
// has none.
struct FailureTextCase {
    const char* text;
    const char* act;
    FailMode mode;
    int code;
};

void PrintTo(const FailureTextCase& c, std::ostream* os) {
    *os << testing::CaseLabel(c.text);
}

class FailureTextTest : public ::testing::TestWithParam<FailureTextCase> {};

TEST_P(FailureTextTest, NamesEveryMode) {
    FailureSwitch failure;
    std::string error;
    ASSERT_TRUE(ParseFailureSwitch(GetParam().text, &failure, &error)) << error;
    EXPECT_EQ(failure.act, GetParam().act);
    EXPECT_EQ(failure.mode, GetParam().mode);
    // One field carries the number for all modes: an error code for "fail:5605", but a size for
    // "many-values:1000" and a pace for "drip:20".
    EXPECT_EQ(failure.errorCode, GetParam().code);
}

// "fail" turns into a different mode once a number follows it, Fail against FailWithCode, while
// "many-values" keeps its mode with or without one. The last two cases show both spellings for
// every act.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureTextTest,
    ::testing::Values(FailureTextCase{"login=html404", "login", FailMode::Html404, 0},
                      FailureTextCase{"x=html500", "x", FailMode::Html500, 0},
                      FailureTextCase{"x=html-no-title", "x", FailMode::HtmlNoTitle, 0},
                      FailureTextCase{"x=no-success", "x", FailMode::NoSuccessMember, 0},
                      FailureTextCase{"x=session-expired", "x", FailMode::SessionExpired, 0},
                      FailureTextCase{"x=fail", "x", FailMode::Fail, 0},
                      FailureTextCase{"x=fail:5605", "x", FailMode::FailWithCode, 5605},
                      FailureTextCase{"x=none", "x", FailMode::None, 0},
                      FailureTextCase{"x=many-values", "x", FailMode::ManyValues, 0},
                      FailureTextCase{"x=many-values:1000", "x", FailMode::ManyValues, 1000},
                      FailureTextCase{"x=many-values-comment:9", "x", FailMode::ManyValuesTolerant,
                                      9},
                      FailureTextCase{"x=oversize", "x", FailMode::Oversize, 0},
                      FailureTextCase{"x=long-names:500", "x", FailMode::LongNames, 500},
                      FailureTextCase{"x=drip:20", "x", FailMode::Drip, 20},
                      FailureTextCase{"x=malformed", "x", FailMode::Malformed, 0},
                      FailureTextCase{"x=huge-number", "x", FailMode::HugeNumber, 0},
                      FailureTextCase{"x=redirect", "x", FailMode::Redirect, 0},
                      FailureTextCase{"*=fail", "", FailMode::Fail, 0},
                      FailureTextCase{"=fail", "", FailMode::Fail, 0}));

TEST(ConfigFileTest, SettingsComeFromTheFileAndTheCommandLineWins) {
    testing::TempDir dir;
    const std::string file = dir.File("nas.json");
    // The comment inside the JSON is part of the test: the reader has to accept it.
    ASSERT_TRUE(WriteTextFile(file, R"({
        // comments are allowed
        "httpPort": 8081, "httpsPort": -1, "bind": "127.0.0.3",
        "accounts": [{"name": "carol", "password": "c", "haulbayRight": false, "admin": true},
                     {"name": "dave"}],
        "haulbay": "missing", "failures": ["logout=session-expired"], "delayMs": 5})",
                              nullptr));
    // The port option stands before --config on purpose. 9000 must still beat the file's 8081, so
    // the command line wins wherever the file is named, not just when its option comes later.
    const ProgramOptions options =
        Parse({"--http-port", "9000", "--config", file, "--user", "erin:e"});
    EXPECT_EQ(options.config.httpPort, 9000);
    EXPECT_EQ(options.config.httpsPort, -1);
    EXPECT_EQ(options.config.bindAddress, "127.0.0.3");
    // Accounts add up instead of replacing each other: the file's two come first, then the one
    // from --user.
    ASSERT_EQ(options.config.accounts.size(), 3u);
    EXPECT_EQ(options.config.accounts[0].name, "carol");
    EXPECT_FALSE(options.config.accounts[0].haulbayRight);
    EXPECT_TRUE(options.config.accounts[0].admin);
    // The entry for dave gives only a name, so it shows the defaults: an empty password and the
    // Haulbay right.
    EXPECT_EQ(options.config.accounts[1].password, "");
    EXPECT_TRUE(options.config.accounts[1].haulbayRight);
    EXPECT_EQ(options.config.accounts[2].name, "erin");
    EXPECT_FALSE(options.config.haulbayInstalled);
    ASSERT_EQ(options.config.failures.size(), 1u);
    EXPECT_EQ(options.config.failures[0].mode, FailMode::SessionExpired);
    EXPECT_EQ(options.config.replyDelay.count(), 5);
}

class BadConfigTest : public ::testing::TestWithParam<std::string> {};

// ApplyConfigText is called directly, so these cases need no file on disk.
TEST_P(BadConfigTest, IsRefusedWithAReason) {
    SimConfig config;
    std::string error;
    EXPECT_FALSE(ApplyConfigText(GetParam(), &config, &error));
    EXPECT_FALSE(error.empty());
}

// Besides broken JSON, this covers a top level that isn't an object, values of the wrong type and
// a port out of range. Unknown members are refused too, both at the top ("htpPort") and inside an
// account ("pass"), so a misspelt setting is noticed and not silently ignored. An account needs a
// name, and 1.5 is not rounded to a whole delay.
INSTANTIATE_TEST_SUITE_P(Cases, BadConfigTest,
                         ::testing::Values<std::string>(
                             "", "[]", "{", R"({"httpPort": "80"})", R"({"httpPort": 70000})",
                             R"({"htpPort": 80})", R"({"accounts": {}})", R"({"accounts": [{}]})",
                             R"({"accounts": [{"name": "a", "pass": "b"}]})",
                             R"({"accounts": [{"name": 1}]})", R"({"haulbay": "gone"})",
                             R"({"failures": [1]})", R"({"failures": ["x=bad"]})",
                             R"({"delayMs": 1.5})"));

TEST(RequestLineTest, NeverShowsALoginPassword) {
    LoggedRequest login;
    login.method = "POST";
    login.path = "/portal/apis/login.cgi";
    login.act = "login";
    login.query = "act=login";
    login.body = "account=demo&password=s3cret%26more";
    const std::string line = DescribeRequest(login);
    // Only the start of the password is searched for, because it reads the same whether or not the
    // line decodes the %26 after it.
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_NE(line.find("account=demo"), std::string::npos) << line;

    // Here the password comes first and another field follows, so hiding the end of the body would
    // not be enough.
    login.body = "password=s3cret&account=demo";  // order does not matter
    EXPECT_EQ(DescribeRequest(login).find("s3cret"), std::string::npos);
}

TEST(RequestLineTest, ShowsOtherBodiesWithUnprintableBytesEscaped) {
    LoggedRequest request;
    request.https = true;
    request.method = "POST";
    request.path = "/apps/haulbay/btdlm.cgi";
    request.act = "torrent-add";
    request.query = "act=torrent-add";
    // The length is given because the text ends in a zero byte, which a plain C string would lose.
    // Its five bytes are "a", "=", 0xE9, a newline and the zero; the last three must come out as
    // \xE9, \x0A and \x00, which also keeps the request on one line.
    request.body = std::string("a=\xE9\n\0", 5);
    EXPECT_EQ(DescribeRequest(request),
              "HTTPS POST /apps/haulbay/btdlm.cgi?act=torrent-add body=a=\\xE9\\x0A\\x00");
}

}  // namespace
}  // namespace tandrel::sim
