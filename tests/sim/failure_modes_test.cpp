// The failure switches: what each mode puts on the wire, and which requests it hits.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/sim/sim_harness.h"

namespace tandrel::sim::testing {
namespace {

// Switches failures on in a running simulator and looks at the replies that real requests then
// get. FailureModeTest takes one mode at a time and compares status and body with a table row.
// FailureScopeTest logs in first, then uses two harmless acts as probes to see which requests a
// switch reaches. The last test sets a switch in the configuration, before the server starts. The
// login body below belongs to an account that can log in while no switch is on.
constexpr const char* kAlice = "account=alice&password=wonder+land";

struct ModeCase {
    const char* name;
    FailMode mode;
    // Handed to SetFailure in every case, but only FailWithCode puts it in the reply: Fail ignores
    // its 7, and SessionExpired answers 5000 although given 0.
    int errorCode;
    long status;
    bool json;
    const char* titleStart;  // HTML pages: the start of the <title>; "" = no title at all
    const char* jsonBody;    // JSON replies: the exact body
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureModeTest : public ::testing::TestWithParam<ModeCase> {};

// The credentials are good, so whatever differs from a normal login reply comes from the switch.
// Each case starts its own simulator and leaves no switch behind for the next.
TEST_P(FailureModeTest, ReplacesTheReplyOfTheSwitchedAct) {
    SimHarness nas;
    ASSERT_TRUE(nas.started()) << nas.startError();
    const ModeCase& c = GetParam();
    nas.sim().SetFailure("login", c.mode, c.errorCode);

    const ProbeReply reply = nas.Post(std::string(kLoginPath) + "?act=login", kAlice);
    // A 404 or 500 page is still a completed transfer for libcurl; the failure shows in the
    // status, not in the result.
    ASSERT_EQ(reply.result, CURLE_OK);
    EXPECT_EQ(reply.status, c.status);
    // An HTML body does not parse and gives a null value, which is how the two kinds of reply are
    // told apart.
    const Json::Value json = ParseJson(reply.body);
    EXPECT_EQ(!json.isNull(), c.json) << reply.body;
    if (c.json) {
        EXPECT_EQ(reply.body, c.jsonBody);
        return;
    }
    EXPECT_NE(reply.body.find("<html>"), std::string::npos) << reply.body;
    const size_t title = reply.body.find("<title>");
    if (std::string(c.titleStart).empty()) {
        EXPECT_EQ(title, std::string::npos) << reply.body;
    } else {
        ASSERT_NE(title, std::string::npos) << reply.body;
        // Skips the 7 characters of "<title>" and compares only as many as titleStart has, so the
        // page may add more text after it. The assertion above makes sure that title is a real
        // position.
        EXPECT_EQ(reply.body.compare(title + 7, std::strlen(c.titleStart), c.titleStart), 0)
            << reply.body;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FailureModeTest,
    ::testing::Values(ModeCase{"Html404", FailMode::Html404, 0, 404, false, "404 Not Found", ""},
                      ModeCase{"Html500", FailMode::Html500, 0, 500, false,
                               "500 Internal Server Error", ""},
                      ModeCase{"HtmlNoTitle", FailMode::HtmlNoTitle, 0, 200, false, "", ""},
                      ModeCase{"NoSuccessMember", FailMode::NoSuccessMember, 0, 200, true, "",
                               R"({"enabled":true,"isAdminGroup":0,"sid":"x"})"},
                      ModeCase{"SessionExpired", FailMode::SessionExpired, 0, 200, true, "",
                               R"({"error_code":5000,"success":false})"},
                      ModeCase{"Fail", FailMode::Fail, 7, 200, true, "", R"({"success":false})"},
                      ModeCase{"FailWithCode", FailMode::FailWithCode, 5019, 200, true, "",
                               R"({"error_code":5019,"success":false})"},
                      ModeCase{"FailWithNegativeCode", FailMode::FailWithCode, -3, 200, true, "",
                               R"({"error_code":-3,"success":false})"}),
    [](const ::testing::TestParamInfo<ModeCase>& p) { return p.param.name; });

class FailureScopeTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so the probes never work with an
    // empty sid.
    void SetUp() override {
        ASSERT_TRUE(nas.started()) << nas.startError();
        sid = nas.Login(kAlice);
        ASSERT_FALSE(sid.empty());
    }
    // A reply without a success member, such as an HTML page, counts as failure through the
    // default of get.
    bool InstalledCheckSucceeds() {
        return nas.PostAct(kAppManagerPath, "app-info-installed", sid, "pkg-name=haulbay")
            .get("success", false)
            .asBool();
    }
    bool AccessCheckSucceeds() {
        return nas.PostAct(kPrivilegePath, "chk-app-accessible", sid, "app=haulbay")
            .get("success", false)
            .asBool();
    }

    SimHarness nas;
    // Opened before any switch is set, so a probe that fails later does so because of the switch
    // and not for want of a session.
    std::string sid;
};

TEST_F(FailureScopeTest, AnActsSwitchLeavesOtherActsAlone) {
    nas.sim().SetFailure("chk-app-accessible", FailMode::Fail);
    EXPECT_TRUE(InstalledCheckSucceeds());
    EXPECT_FALSE(AccessCheckSucceeds());
    EXPECT_FALSE(nas.Login(kAlice).empty());
}

TEST_F(FailureScopeTest, TheEmptyActSwitchesEveryRequest) {
    nas.sim().SetFailure("", FailMode::Html500);
    EXPECT_FALSE(InstalledCheckSucceeds());
    EXPECT_FALSE(AccessCheckSucceeds());
    EXPECT_EQ(nas.Post(std::string(kLoginPath) + "?act=login", kAlice).status, 500);
    // Even a path that no act belongs to gets the switched reply.
    EXPECT_EQ(nas.Get("/unknown/path").status, 500);
}

TEST_F(FailureScopeTest, AnActsOwnSwitchWinsOverTheSwitchForEveryRequest) {
    nas.sim().SetFailure("", FailMode::Html500);
    nas.sim().SetFailure("app-info-installed", FailMode::FailWithCode, 4321);
    const Json::Value reply =
        nas.PostAct(kAppManagerPath, "app-info-installed", sid, "pkg-name=haulbay");
    // The error page of the general switch has no error_code and would read as 0, so 4321 shows
    // that the act's own switch was used.
    EXPECT_EQ(reply.get("error_code", 0).asInt(), 4321);
}

TEST_F(FailureScopeTest, SwitchesCanBeTakenBack) {
    nas.sim().SetFailure("", FailMode::Fail);
    nas.sim().SetFailure("chk-app-accessible", FailMode::Html404);
    // None removes the act's own switch; it does not exempt the act, which falls back to the
    // switch for every request.
    nas.sim().SetFailure("chk-app-accessible", FailMode::None);
    EXPECT_FALSE(AccessCheckSucceeds());  // the switch for every request is still on
    nas.sim().ClearFailures();
    EXPECT_TRUE(InstalledCheckSucceeds());
    EXPECT_TRUE(AccessCheckSucceeds());
}

TEST_F(FailureScopeTest, AFailedActChangesNoState) {
    // A switched logout does not end the session; a switched login opens none.
    nas.sim().SetFailure("logout", FailMode::SessionExpired);
    EXPECT_FALSE(nas.GetAct(kLoginPath, "logout", sid).get("success", false).asBool());
    nas.sim().ClearFailures();
    // The sid from SetUp still works, so the logout that was answered with a failure was not
    // carried out.
    EXPECT_TRUE(AccessCheckSucceeds());

    nas.sim().SetFailure("login", FailMode::NoSuccessMember);
    nas.Post(std::string(kLoginPath) + "?act=login", kAlice);
    nas.sim().ClearFailures();
    // The switched login reply carries the sid "x". Using it must give 5000, the code for an
    // expired session, because no such session was opened.
    EXPECT_EQ(nas.PostAct(kPrivilegePath, "chk-app-accessible", "x", "app=haulbay")
                  .get("error_code", 0)
                  .asInt(),
              5000);
}

TEST(FailureConfigTest, SwitchesGivenAtStartApply) {
    SimConfig config = StandardConfig();
    // Act, mode and code, in the order SetFailure takes them.
    config.failures = {{"login", FailMode::FailWithCode, 77}};
    SimHarness nas(config);
    ASSERT_TRUE(nas.started()) << nas.startError();
    EXPECT_EQ(nas.PostAct(kLoginPath, "login", "", kAlice).get("error_code", 0).asInt(), 77);
}

}  // namespace
}  // namespace tandrel::sim::testing
