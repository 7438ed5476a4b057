/*
 * Checks which requests a session lets through and what it keeps about its login, status and
 * stored request values. CanIssue decides from the status and the kind together, and a refused
 * request must leave the status alone and show no message. The last test goes past that check by
 * building a request directly and dispatching it, to see that a request which cannot run still
 * finishes and gives back its refresh stage.
 */
#include <gtest/gtest.h>

#include "api/request/dispatcher.h"
#include "api/session/nas_session.h"

namespace tandrel {
namespace {

using S = ConnectionStatus;
using K = RequestKind;

TEST(CanIssueTest, AdmitsKindsByStatus) {
    struct Case {
        S status;
        K kind;
        bool admitted;
    };
    // The status alone does not decide: AppMissing admits AppInfoInstalled but refuses Login,
    // while Unreachable admits Login and refuses TorrentList.
    const Case cases[] = {
        {S::Connected, K::TorrentList, true},
        {S::Connected, K::Login, true},
        {S::Connected, K::Logout, true},
        {S::AppMissing, K::AppInfoInstalled, true},
        {S::AppMissing, K::Login, false},
        {S::AppMissing, K::TorrentList, false},
        {S::Unreachable, K::Login, true},
        {S::Unreachable, K::TorrentList, false},
        {S::Connecting, K::Login, true},
        {S::NoRight, K::Logout, false},
        {S::SessionLost, K::AppInfoInstalled, false},
        {S::CertificateUntrusted, K::Login, true},
        {S::CertificateChanged, K::TorrentStart, false},
    };
    for (const Case& c : cases) {
        // A new session for each case, so no state carries over from the one before.
        NasSession session;
        session.SetStatus(c.status);
        EXPECT_EQ(session.CanIssue(c.kind), c.admitted)
            << static_cast<int>(c.status) << "/" << static_cast<int>(c.kind);
    }
}

TEST(CanIssueTest, RefusedRequestSendsNothingAndShowsNothing) {
    struct Sink : MessageSink {
        int shown = 0;
        void ShowMessage(const OutcomeMessage&) override { ++shown; }
    } sink;
    NasSession session;
    session.SetConnection({u"127.0.0.1", u"a", u"b", u"1", false, {}});
    session.SetMessageSink(&sink);
    // Set last, so both requests below meet Unreachable, a status the table above pairs with a
    // refused TorrentList.
    session.SetStatus(S::Unreachable);
    EXPECT_FALSE(session.RunRequest(K::TorrentStart, nullptr, true));
    EXPECT_FALSE(session.PostRequest(K::TorrentList, nullptr));
    EXPECT_EQ(sink.shown, 0);
    EXPECT_EQ(session.status(), S::Unreachable);
}

TEST(NasSessionTest, StatusQueries) {
    NasSession session;
    EXPECT_EQ(session.status(), S::Connecting);
    EXPECT_TRUE(session.NeedsLogin());
    session.SetStatus(S::AppMissing);
    // Not connected does not by itself mean that a login is needed, which agrees with the table
    // above, where AppMissing refuses Login.
    EXPECT_FALSE(session.NeedsLogin());
    EXPECT_TRUE(session.IsAppMissing());
    session.SetStatus(S::Connected);
    EXPECT_TRUE(session.IsConnected());
    EXPECT_FALSE(session.NeedsLogin());
}

// The filters are kept only in escaped form, while the search keyword is kept both plain and
// escaped. Escaping a stored filter again would turn "a%20b" into "a%2520b".
TEST(NasSessionTest, SlotsAreStoredEscapedWhereTheyGoOnTheWire) {
    NasSession session;
    session.SetTaskFilter(u"a b");
    session.SetSearchKeyword(u"x&y");
    session.SetSearchFilter(u"1+1");
    const RequestSlots values = session.requestSlots();
    EXPECT_EQ(values.taskFilter, u"a%20b");
    EXPECT_EQ(values.searchKeyword, u"x&y");
    EXPECT_EQ(values.searchKeywordEscaped, u"x%26y");
    EXPECT_EQ(values.searchFilter, u"1%2B1");
    // No sort was set in this test, so these are the defaults of a new session.
    EXPECT_EQ(values.taskSortKey, u"position");
    EXPECT_EQ(values.taskSortOrder, u"asc");
}

TEST(NasSessionTest, LogOutLocallyForgetsTheLogin) {
    NasSession session;
    session.MarkLoggedIn(u"abc", true);
    EXPECT_TRUE(session.loggedIn());
    EXPECT_TRUE(session.loginHeld());
    EXPECT_TRUE(session.isAdmin());
    session.LogOutLocally();
    EXPECT_FALSE(session.loggedIn());
    EXPECT_FALSE(session.loginHeld());
    EXPECT_TRUE(session.sessionId().empty());
}

}  // namespace
}  // namespace tandrel

namespace tandrel {
namespace {

TEST(DispatchLoggedOutTest, RequestThatCannotRunReleasesItsRefreshStage) {
    NasSession session;
    session.SetStatus(ConnectionStatus::Connected);  // admitted when posted...
    session.records().listStage().Advance();         // ...and the list marked as requested
    // Without this precondition the final check for Idle would also pass on a stage that had never
    // left Idle.
    ASSERT_TRUE(session.records().listStage().Is(RefreshStage::Requested));
    // Building the request directly skips the admission check, and the session was never marked as
    // logged in, so the dispatcher meets a Connected status without a login.
    ApiRequest request(session, RequestKind::TorrentList);  // but the login is gone now
    DispatchRequest(request);
    EXPECT_TRUE(request.done.load());
    EXPECT_FALSE(request.success);
    EXPECT_TRUE(session.records().listStage().Is(RefreshStage::Idle));
}

}  // namespace
}  // namespace tandrel
