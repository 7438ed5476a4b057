// The login chain, logout and the connection test against the simulated NAS.

#include <thread>

#include "tests/api/sim_fixture.h"

namespace tandrel::testing {
namespace {

using S = ConnectionStatus;
using K = RequestKind;
using sim::FailMode;

// One way a login can end. The setup changes the simulator or the connection data first; acts
// lists exactly what must have reached the NAS, so it shows where the chain stopped and not only
// how it ended.
struct ChainCase {
    const char* name;
    std::function<void(sim::NasSimulator&, NasConnection&)> setup;
    S status;
    std::vector<int> messages;
    std::vector<std::string> acts;
    // Expected of both loggedIn() and loginHeld(). It does not follow from the status alone:
    // haulbay_missing and login_html_404 both end in AppMissing with message 222, but the first
    // keeps its login and the second never got one.
    bool loggedIn;
};

class LoginChainTest : public SimTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(LoginChainTest, EndsInTheRightStatus) {
    const ChainCase& c = GetParam();
    NasConnection connection = Connection();
    // Must come before SetConnection and the login: the wrong_password row edits this local
    // connection, and other rows prepare the simulator for the replies to come.
    c.setup(*sim_, connection);
    RecordingSink sink;
    NasSession session;
    session.SetConnection(connection);
    session.SetMessageSink(&sink);

    session.RunRequest(K::Login, {}, nullptr, true);
    EXPECT_EQ(session.status(), c.status);
    EXPECT_EQ(sink.textIds(), c.messages);
    EXPECT_EQ(Acts(), c.acts);
    EXPECT_EQ(session.loggedIn(), c.loggedIn);
    EXPECT_EQ(session.loginHeld(), c.loggedIn);
}

// The acts of a login in the order they go out. A row that stops early lists the front part only,
// as app_check_cut_off does with the first two. A missing or disabled application does not cut the
// chain short: the access check is still sent.
const std::vector<std::string> kFullChain = {"login", "app-info-installed", "chk-app-accessible"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, LoginChainTest, ::testing::Values(
    ChainCase{"connected", [](sim::NasSimulator&, NasConnection&) {}, S::Connected, {}, kFullChain, true},
    ChainCase{"wrong_password", [](sim::NasSimulator&, NasConnection& c) { c.password = u"wrong"; },
        S::LoginRefused, {220}, {"login"}, false},
    ChainCase{"haulbay_missing", [](sim::NasSimulator& s, NasConnection&) { s.SetHaulbay(false, false); },
        S::AppMissing, {222}, kFullChain, true},
    ChainCase{"haulbay_disabled", [](sim::NasSimulator& s, NasConnection&) { s.SetHaulbay(true, false); },
        S::AppMissing, {222}, kFullChain, true},
    ChainCase{"no_right", [](sim::NasSimulator& s, NasConnection&) { s.SetAccountRight(kUser, false); },
        S::NoRight, {265}, kFullChain, true},
    ChainCase{"login_html_404", [](sim::NasSimulator& s, NasConnection&) { s.SetFailure("login", FailMode::Html404); },
        S::AppMissing, {222}, {"login"}, false},
    ChainCase{"login_html_500", [](sim::NasSimulator& s, NasConnection&) { s.SetFailure("login", FailMode::Html500); },
        S::ErrorPage, {9062}, {"login"}, false},
    ChainCase{"login_cut_off", [](sim::NasSimulator& s, NasConnection&) { s.SetFailure("login", FailMode::Malformed); },
        S::ReplyUnreadable, {9060}, {"login"}, false},
    // Named as what came, not blamed on the application or the account.
    ChainCase{"app_check_cut_off", [](sim::NasSimulator& s, NasConnection&) { s.SetFailure("app-info-installed", FailMode::Malformed); },
        S::ReplyUnreadable, {9060}, {"login", "app-info-installed"}, false},
    ChainCase{"access_check_error_page", [](sim::NasSimulator& s, NasConnection&) { s.SetFailure("chk-app-accessible", FailMode::Html500); },
        S::ErrorPage, {9062}, kFullChain, false},
    ChainCase{"login_without_success", [](sim::NasSimulator& s, NasConnection&) { s.SetFailure("login", FailMode::NoSuccessMember); },
        S::LoginRefused, {220}, {"login"}, false}),
    [](const auto& testInfo) { return testInfo.param.name; });
// clang-format on

class SessionSimTest : public SimTest {};

TEST_F(SessionSimTest, TestConnectionSendsExactlyTheFourActs) {
    RecordingSink sink;
    // A value the call has to overwrite, so the check for Connected also proves that the status
    // was handed back.
    ConnectionStatus status = S::Connecting;
    EXPECT_TRUE(NasSession::TestConnection(Connection(), true, &sink, {}, &status));
    EXPECT_EQ(status, S::Connected);
    // The chain of a normal login with a logout behind it, so the connection test does not leave
    // its login open on the NAS.
    EXPECT_EQ(Acts(), (std::vector<std::string>{"login", "app-info-installed", "chk-app-accessible",
                                                "logout"}));
    EXPECT_TRUE(sink.messages().empty());
    const auto requests = Requests();
    EXPECT_EQ(requests.back().method, "GET");
}

TEST_F(SessionSimTest, TestConnectionReportsARefusedLogin) {
    RecordingSink sink;
    NasConnection c = Connection();
    c.account = u"mallory";
    ConnectionStatus status = S::Connecting;
    EXPECT_FALSE(NasSession::TestConnection(c, true, &sink, {}, &status));
    EXPECT_EQ(status, S::LoginRefused);
    EXPECT_EQ(sink.textIds(), std::vector<int>{220});
    // The chain ends at the refusal, and no logout follows because there is no login to end.
    EXPECT_EQ(Acts(), std::vector<std::string>{"login"});
}

TEST_F(SessionSimTest, LoginWhileLoggedInDoesNothing) {
    NasSession session;
    session.SetConnection(Connection());
    ASSERT_TRUE(session.RunRequest(K::Login, {}, nullptr, false));
    const std::u16string sid = session.sessionId();
    sim_->ClearRequests();
    // False here means not admitted, not a failed login: no request went out and the running
    // session is untouched.
    EXPECT_FALSE(session.RunRequest(K::Login, {}, nullptr, true));
    EXPECT_TRUE(Acts().empty());
    EXPECT_EQ(session.sessionId(), sid);
}

TEST_F(SessionSimTest, LogoutEndsTheHeldLoginOnly) {
    NasSession session;
    session.SetConnection(Connection());
    ASSERT_TRUE(session.RunRequest(K::Login, {}, nullptr, false));
    EXPECT_TRUE(session.RunRequest(K::Logout, {}, nullptr, true));
    // The two flags part after a logout: loginHeld() turns false while loggedIn() and the session
    // id stay. Code that asks whether a login is still held has to use loginHeld().
    EXPECT_FALSE(session.loginHeld());
    EXPECT_TRUE(session.loggedIn());  // the dispatcher still takes the session as logged in
    EXPECT_FALSE(session.sessionId().empty());
}

TEST_F(SessionSimTest, ExpiredSessionIsLost) {
    RecordingSink sink;
    NasSession session;
    session.SetConnection(Connection());
    session.SetMessageSink(&sink);
    ASSERT_TRUE(session.RunRequest(K::Login, {}, nullptr, false));
    // Ends the login on the NAS side; the session learns of it from the reply to its next request,
    // which is when the status changes and 223 is shown.
    sim_->ExpireSessions();
    EXPECT_FALSE(session.RunRequest(K::TorrentQueue, args::Text{}, nullptr, true));
    EXPECT_EQ(session.status(), S::SessionLost);
    EXPECT_TRUE(session.sessionId().empty());
    EXPECT_EQ(sink.textIds(), std::vector<int>{223});
    // A new login brings it back.
    EXPECT_TRUE(session.RunRequest(K::Login, {}, nullptr, false));
    EXPECT_EQ(session.status(), S::Connected);
}

TEST_F(SessionSimTest, AppCheckCanBeRerunWhileTheAppIsMissing) {
    NasSession session;
    session.SetConnection(Connection());
    sim_->SetHaulbay(true, false);
    session.RunRequest(K::Login, {}, nullptr, false);
    ASSERT_EQ(session.status(), S::AppMissing);
    EXPECT_FALSE(
        session.RunRequest(K::TorrentList, args::TaskList{}, nullptr, false));  // not admitted
    // The check itself succeeds; "enabled" false keeps the status.
    EXPECT_TRUE(session.RunRequest(K::AppInfoInstalled, {}, nullptr, false));
    EXPECT_EQ(session.status(), S::AppMissing);
    sim_->SetHaulbay(true, true);
    // The check alone brings the status back to Connected, on the login made at the start; no
    // second login is needed.
    EXPECT_TRUE(session.RunRequest(K::AppInfoInstalled, {}, nullptr, false));
    EXPECT_EQ(session.status(), S::Connected);
}

class StallingAppCheckTest : public SimTest {
  protected:
    void Configure(sim::SimConfig& config) override {
        // The NAS stops answering right after the login.
        config.onRequest = [](const sim::LoggedRequest& r) {
            // Only this act is held up, so the login itself is answered in time. The two seconds
            // have to outlast the stall time of QuickSettings().
            if (r.act == "app-info-installed") std::this_thread::sleep_for(std::chrono::seconds(2));
        };
    }
};

TEST_F(StallingAppCheckTest, NasLostInTheChainIsUnreachableNotRefused) {
    RecordingSink sink;
    NasSession session(QuickSettings());
    session.SetConnection(Connection());
    session.SetMessageSink(&sink);
    EXPECT_FALSE(session.RunRequest(K::Login, {}, nullptr, true));
    // The loss is reported as itself: Unreachable with 219, and not LoginRefused with 220,
    // although a login was what the caller ran.
    EXPECT_EQ(session.status(), S::Unreachable);
    EXPECT_EQ(sink.textIds(), std::vector<int>{219});
    // The access check is not sent to a NAS that stopped answering.
    for (const std::string& act : Acts())
        EXPECT_NE(act, "chk-app-accessible");
}

}  // namespace
}  // namespace tandrel::testing
