// The session acts over real sockets: login, logout, the application checks, session validity.

#include <gtest/gtest.h>

#include <set>

#include "tests/sim/case_label.h"
#include "tests/sim/sim_harness.h"

namespace tandrel::sim::testing {
namespace {

// The plus sign in a form body decodes to a space, so this sends the password "wonder land" that
// StandardConfig gives to alice.
constexpr const char* kAlice = "account=alice&password=wonder+land";

class SessionActsTest : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so the tests below can call the
    // simulator without checking that it runs.
    void SetUp() override { ASSERT_TRUE(nas.started()) << nas.startError(); }

    // A reply without a code, or one that was not JSON and parsed to null, gives 0 and so never
    // matches an expected code.
    int ErrorCode(const Json::Value& reply) { return reply.get("error_code", 0).asInt(); }
    // A missing member counts as failure, so a broken reply looks like a refused one; that is why
    // most refusals are also checked by their code.
    bool Succeeded(const Json::Value& reply) { return reply.get("success", false).asBool(); }

    // gtest builds a new fixture for each test, so sessions, rights and application state never
    // carry over from one test to the next.
    SimHarness nas;
};

// The body is sent exactly as written, escapes included. isAdminGroup is compared only when the
// login is accepted.
struct LoginCase {
    const char* body;
    bool accepted;
    int isAdminGroup;
};

void PrintTo(const LoginCase& c, std::ostream* os) {
    *os << CaseLabel(c.body);
}

class LoginTest : public ::testing::TestWithParam<LoginCase> {};

TEST_P(LoginTest, ChecksNameAndPasswordAfterFormDecoding) {
    SimConfig config = StandardConfig();
    // Name and password contain characters that have a meaning in form bodies. "a+b%26c" must
    // decode to "a b&c" and "x%2By%25z" to "x+y%z"; sent raw, the body splits at the ampersand and
    // leaves the account "a b", which does not exist.
    config.accounts.push_back({"a b&c", "x+y%z", true, false});
    // The body carries é as the single byte E9 while the configuration holds C3 A9, so a match
    // needs a conversion. The body with %C3%A9 is refused because those bytes read as two
    // windows-1252 characters.
    config.accounts.push_back({"Ren\xC3\xA9", "caf\xC3\xA9", true, false});  // UTF-8 configured
    SimHarness nas(config);
    ASSERT_TRUE(nas.started()) << nas.startError();

    const Json::Value reply = nas.PostAct(kLoginPath, "login", "", GetParam().body);
    // This is an ASSERT because the branches below read members that exist only when the outcome
    // is the expected one.
    ASSERT_EQ(reply.get("success", false).asBool(), GetParam().accepted) << reply.toStyledString();
    if (GetParam().accepted) {
        const std::string sid = reply["sid"].asString();
        // A session id is 32 lowercase hexadecimal digits; the next check reports any character
        // outside that set.
        EXPECT_EQ(sid.size(), 32u);
        EXPECT_EQ(sid.find_first_not_of("0123456789abcdef"), std::string::npos) << sid;
        EXPECT_EQ(reply["isAdminGroup"].asInt(), GetParam().isAdminGroup);
    } else {
        // An unknown account, a wrong password and a missing field all give the same code, and no
        // sid may come with it.
        EXPECT_EQ(reply.get("error_code", 0).asInt(), 5100);
        EXPECT_FALSE(reply.isMember("sid"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginTest,
    ::testing::Values(LoginCase{"account=alice&password=wonder+land", true, 0},
                      LoginCase{"account=alice&password=wonder%20land", true, 0},
                      LoginCase{"account=root&password=toor", true, 1},
                      LoginCase{"account=bob&password=builder", true, 0},
                      LoginCase{"account=a+b%26c&password=x%2By%25z", true, 0},
                      LoginCase{"account=Ren%E9&password=caf%E9", true, 0},         // windows-1252
                      LoginCase{"account=Ren%C3%A9&password=caf%C3%A9", false, 0},  // not UTF-8
                      LoginCase{"account=alice&password=wonder+lan", false, 0},
                      LoginCase{"account=Alice&password=wonder+land", false, 0},  // case counts
                      LoginCase{"account=a b&c&password=x+y%z", false, 0},        // not escaped
                      LoginCase{"account=nobody&password=", false, 0},
                      LoginCase{"password=wonder+land", false, 0}, LoginCase{"", false, 0}));

TEST_F(SessionActsTest, EveryLoginGetsItsOwnSession) {
    std::set<std::string> sids;
    // All five logins use the same account, so a simulator that kept one session per account would
    // leave a single entry in the set.
    for (int i = 0; i < 5; ++i) {
        sids.insert(nas.Login(kAlice));
    }
    EXPECT_EQ(sids.size(), 5u);
    // Login returns "" on failure. One failed login among five would still leave five different
    // entries, four ids and the empty string, so the size alone does not prove success.
    EXPECT_EQ(sids.count(""), 0u);
}

TEST_F(SessionActsTest, LogoutEndsOnlyItsOwnSession) {
    const std::string first = nas.Login(kAlice);
    const std::string second = nas.Login(kAlice);
    EXPECT_TRUE(Succeeded(nas.GetAct(kLoginPath, "logout", first)));

    // The id was valid a moment ago, so the second logout shows that the first one really ended
    // the session.
    const Json::Value again = nas.GetAct(kLoginPath, "logout", first);
    EXPECT_FALSE(Succeeded(again));
    EXPECT_EQ(ErrorCode(again), 5000);
    // The ended id is refused by another script too: the session belongs to the simulator as a
    // whole, not to the login script.
    EXPECT_EQ(
        ErrorCode(nas.PostAct(kAppManagerPath, "app-info-installed", first, "pkg-name=haulbay")),
        5000);
    // The second session belongs to the same account, so this fails if logout ends sessions by
    // account instead of by id.
    EXPECT_TRUE(
        Succeeded(nas.PostAct(kAppManagerPath, "app-info-installed", second, "pkg-name=haulbay")));
}

TEST_F(SessionActsTest, ActsOtherThanLoginNeedAValidSession) {
    const std::string sid = nas.Login(kAlice);
    // The body is used only when post is true; the GET calls leave it empty.
    struct Call {
        const char* path;
        const char* act;
        bool post;
        const char* body;
    };
    const Call calls[] = {
        {kLoginPath, "logout", false, ""},
        {kAppManagerPath, "app-info-installed", true, "pkg-name=haulbay"},
        {kPrivilegePath, "chk-app-accessible", true, "app=haulbay"},
        {"/apps/haulbay/btdlm.cgi", "torrent-list", false, ""},
        {"/apps/haulbay/btsearch.cgi", "torrent-search-index", true, ""},
        {"/portal/apis/fileExplorer/fileExplorer.cgi", "get_tree", false, ""},
    };
    for (const Call& call : calls) {
        // Three ways to be invalid: an empty id, for which the harness leaves sid out of the
        // query, a short made-up one, and a valid id with one character added, which a comparison
        // by prefix would let through.
        for (const std::string& badSid : {std::string(), std::string("0123"), sid + "0"}) {
            const Json::Value reply = call.post
                                          ? nas.PostAct(call.path, call.act, badSid, call.body)
                                          : nas.GetAct(call.path, call.act, badSid);
            EXPECT_FALSE(Succeeded(reply)) << call.act << " sid=" << badSid;
            EXPECT_EQ(ErrorCode(reply), 5000) << call.act << " sid=" << badSid;
        }
    }
}

TEST_F(SessionActsTest, ExpiringSessionsInvalidatesEveryId) {
    const std::string alice = nas.Login(kAlice);
    const std::string root = nas.Login("account=root&password=toor");
    // Both sessions were opened before this call and neither is used in between, so the refusals
    // below come from the expiry.
    nas.sim().ExpireSessions();
    for (const std::string& sid : {alice, root}) {
        EXPECT_EQ(ErrorCode(nas.PostAct(kPrivilegePath, "chk-app-accessible", sid, "app=haulbay")),
                  5000);
    }
    // Expiry ends the sessions but not the accounts: a fresh login gets an id that works at once.
    EXPECT_TRUE(Succeeded(
        nas.PostAct(kPrivilegePath, "chk-app-accessible", nas.Login(kAlice), "app=haulbay")));
}

// enabledMember is compared only when success is true and errorCode only when it is false; the
// other one is a filler.
struct AppCase {
    bool installed;
    bool enabled;
    const char* body;
    bool success;
    bool enabledMember;
    int errorCode;
};

void PrintTo(const AppCase& c, std::ostream* os) {
    *os << (c.installed ? "installed" : "missing") << (c.enabled ? "_enabled_" : "_disabled_")
        << CaseLabel(c.body);
}

class AppInfoInstalledTest : public ::testing::TestWithParam<AppCase> {};

TEST_P(AppInfoInstalledTest, ReportsTheApplicationState) {
    SimHarness nas;
    ASSERT_TRUE(nas.started()) << nas.startError();
    // The state is set on the running simulator, so each case needs its own harness and not a
    // special configuration.
    nas.sim().SetHaulbay(GetParam().installed, GetParam().enabled);
    const Json::Value reply =
        nas.PostAct(kAppManagerPath, "app-info-installed", nas.Login(kAlice), GetParam().body);
    // The default is true here, so in a failure case a reply without the member is reported and
    // cannot pass as a refusal. In a success case the check of "enabled" below catches such a
    // reply.
    EXPECT_EQ(reply.get("success", true).asBool(), GetParam().success) << reply;
    if (GetParam().success) {
        // The type is checked first because asBool would also convert a number.
        ASSERT_TRUE(reply["enabled"].isBool()) << reply;
        EXPECT_EQ(reply["enabled"].asBool(), GetParam().enabledMember);
    } else {
        EXPECT_EQ(reply.get("error_code", 0).asInt(), GetParam().errorCode);
    }
}

// An installed but disabled application is still a success, with "enabled" false. A missing
// application, another name and an empty body share the code 5300.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppInfoInstalledTest,
    ::testing::Values(AppCase{true, true, "pkg-name=haulbay", true, true, 0},
                      AppCase{true, false, "pkg-name=haulbay", true, false, 0},
                      AppCase{false, false, "pkg-name=haulbay", false, false, 5300},
                      AppCase{true, true, "pkg-name=other", false, false, 5300},
                      AppCase{true, true, "", false, false, 5300}));

TEST_F(SessionActsTest, AccessCheckFollowsTheAccountsRight) {
    const std::string alice = nas.Login(kAlice);
    const std::string bob = nas.Login("account=bob&password=builder");
    // The session is a parameter and the application has a default, so one helper covers both
    // accounts and the foreign application name.
    const auto check = [&](const std::string& sid, const char* body = "app=haulbay") {
        return nas.PostAct(kPrivilegePath, "chk-app-accessible", sid, body);
    };
    EXPECT_TRUE(Succeeded(check(alice)));
    EXPECT_FALSE(Succeeded(check(bob)));
    EXPECT_EQ(ErrorCode(check(bob)), 5301);
    EXPECT_EQ(ErrorCode(check(alice, "app=other")), 5301);

    // Rights changed while logged in count from the next request on.
    nas.sim().SetAccountRight("alice", false);
    // The two rights are swapped while both sessions stay open. A right copied into the session at
    // login would leave the old answers in place.
    nas.sim().SetAccountRight("bob", true);
    EXPECT_EQ(ErrorCode(check(alice)), 5301);
    EXPECT_TRUE(Succeeded(check(bob)));

    // Bob has just been given the right and passed the check, so this refusal can come only from
    // the application being gone.
    nas.sim().SetHaulbay(false, false);
    EXPECT_EQ(ErrorCode(check(bob)), 5301);
}

TEST_F(SessionActsTest, AnActAskedWithTheWrongMethodFails) {
    const std::string sid = nas.Login(kAlice);
    EXPECT_EQ(ErrorCode(nas.GetAct(kLoginPath, "login", "")), 5002);
    // The session is valid, so 5002 is about the method alone.
    EXPECT_EQ(ErrorCode(nas.PostAct(kLoginPath, "logout", sid, "")), 5002);
    EXPECT_EQ(ErrorCode(nas.GetAct(kAppManagerPath, "app-info-installed", sid)), 5002);
    // The failed attempt did not log out.
    EXPECT_TRUE(Succeeded(nas.GetAct(kLoginPath, "logout", sid)));
}

TEST_F(SessionActsTest, UnservedActsFailAsUnknownNeverWithSuccess) {
    // With a valid session the failures below cannot be the session check's 5000.
    const std::string sid = nas.Login(kAlice);
    const char* const scripts[] = {"/apps/haulbay/btdlm.cgi", "/apps/haulbay/btsearch.cgi",
                                   "/apps/haulbay/upload.cgi",
                                   "/portal/apis/fileExplorer/fileExplorer.cgi", kLoginPath};
    for (const char* script : scripts) {
        // Both methods are tried because an unknown act must give 5001, not the wrong-method code
        // 5002.
        for (const bool post : {false, true}) {
            const Json::Value reply = post ? nas.PostAct(script, "no-such-act", sid, "a=b")
                                           : nas.GetAct(script, "no-such-act", sid);
            EXPECT_TRUE(reply.isObject()) << script;
            EXPECT_FALSE(Succeeded(reply)) << script;
            EXPECT_EQ(ErrorCode(reply), 5001) << script;
        }
    }
    // An act of another script is unknown here.
    EXPECT_EQ(ErrorCode(nas.PostAct(kPrivilegePath, "app-info-installed", sid, "pkg-name=haulbay")),
              5001);
}

TEST_F(SessionActsTest, UnknownPathsGetAnHtml404Page) {
    // Near misses of served paths: a trailing slash, other letter case, another directory and a
    // missing extension. Paths must match exactly.
    for (const char* path : {"/", "/portal/apis/login.cgi/", "/portal/apis/LOGIN.cgi?act=login",
                             "/cgi-bin/login.cgi?act=login", "/apps/haulbay/btdlm"}) {
        const ProbeReply reply = nas.Post(path, kAlice);
        // A 404 is still a completed transfer for curl, so the result is OK and the refusal shows
        // only in the status.
        EXPECT_EQ(reply.result, CURLE_OK) << path;
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_NE(reply.body.find("<title>404 "), std::string::npos) << path << reply.body;
        EXPECT_TRUE(ParseJson(reply.body).isNull()) << path;
    }
}

TEST_F(SessionActsTest, JsonRepliesAreStatus200WithAJsonContentType) {
    // The password is missing, so the login fails; a failed act still answers with status 200 and
    // tells the failure in the JSON.
    const ProbeReply reply = nas.Post(std::string(kLoginPath) + "?act=login", "account=x");
    EXPECT_EQ(reply.status, 200);
    // rfind with position 0 tests for a prefix, so a charset after the type is allowed.
    EXPECT_EQ(reply.contentType.rfind("application/json", 0), 0u) << reply.contentType;
    // Comparing the whole text also pins the order of the members and the absence of spaces.
    EXPECT_EQ(reply.body, R"({"error_code":5100,"success":false})");
}

}  // namespace
}  // namespace tandrel::sim::testing
