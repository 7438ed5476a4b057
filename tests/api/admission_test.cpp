/*
 * Checks the decisions a session takes before a request goes out: whether its status admits the
 * kind, and whether the arguments fit it. A refused request must return false and leave both the
 * status and the message sink untouched. The remaining tests cover the status queries, the local
 * logout and a dispatched request that finds no login. No NAS is needed, as the sessions are put
 * into the wanted state directly.
 */
#include <gtest/gtest.h>

#include <variant>
#include <vector>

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
    // Connected admits the kinds tried here. AppMissing lets AppInfoInstalled through but refuses
    // even Login, whereas Unreachable, Connecting and CertificateUntrusted still admit Login,
    // which is the way back to a connection.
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
        // A new session for each row keeps one status from influencing the next.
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
    session.SetStatus(S::Unreachable);
    // TorrentStart and TorrentList are both turned down by the Unreachable status alone, since
    // their arguments do fit.
    EXPECT_FALSE(session.RunRequest(K::TorrentStart, args::Text{}, nullptr, true));
    EXPECT_FALSE(session.PostRequest(K::TorrentList, args::TaskList{}, nullptr));
    EXPECT_EQ(sink.shown, 0);
    EXPECT_EQ(session.status(), S::Unreachable);
}

TEST(NasSessionTest, StatusQueries) {
    NasSession session;
    // A session starts out as Connecting and therefore needs a login. AppMissing does not ask for
    // one, in line with CanIssue refusing Login in that status.
    EXPECT_EQ(session.status(), S::Connecting);
    EXPECT_TRUE(session.NeedsLogin());
    session.SetStatus(S::AppMissing);
    EXPECT_FALSE(session.NeedsLogin());
    EXPECT_TRUE(session.IsAppMissing());
    session.SetStatus(S::Connected);
    EXPECT_TRUE(session.IsConnected());
    EXPECT_FALSE(session.NeedsLogin());
}

TEST(RequestArgsTest, EveryKindTakesExactlyOneKindOfArguments) {
    const std::vector<RequestArgs> alternatives = {
        args::None{},          args::Text{},       args::TaskList{}, args::TaskDetails{},
        args::FeedList{},      args::FilterId{},   args::Search{},   args::SearchIndex{},
        args::SearchResults{}, args::FolderNode{}, args::Upload{}};
    // Ties the list to the variant: an alternative added to RequestArgs fails here until it is
    // listed above.
    ASSERT_EQ(alternatives.size(), std::variant_size_v<RequestArgs>);
    for (int kind = 1; kind <= 43; ++kind) {
        if (!FindKind(kind)) continue;
        // Zero would mean that the kind can't be issued with any arguments, and two that the wrong
        // alternative could slip through.
        int fitting = 0;
        for (const RequestArgs& value : alternatives)
            fitting += ArgsFit(static_cast<K>(kind), value) ? 1 : 0;
        EXPECT_EQ(fitting, 1) << "kind " << kind;
    }
    // 6 is not in the kind table, so not even empty arguments fit it.
    EXPECT_FALSE(ArgsFit(static_cast<K>(6), args::None{}));
    struct Case {
        K kind;
        RequestArgs value;
    };
    // The loop above proves only that one alternative fits; these rows pin down which. The two
    // torrent-info kinds compose the same act but differ here, one taking TaskDetails and the
    // other Text.
    for (const Case& c :
         {Case{K::TorrentList, args::TaskList{}}, Case{K::Login, args::None{}},
          Case{K::TorrentStart, args::Text{}}, Case{K::GetTree, args::FolderNode{}},
          Case{K::TorrentUpload, args::Upload{}}, Case{K::SearchResponse, args::SearchResults{}},
          Case{K::TorrentInfoByNumber, args::TaskDetails{}},
          Case{K::TorrentInfoByText, args::Text{}}})
        EXPECT_TRUE(ArgsFit(c.kind, c.value)) << static_cast<int>(c.kind);
}

TEST(RequestArgsTest, ArgumentsThatDoNotFitAreRefusedBeforeAnythingIsSent) {
    struct Sink : MessageSink {
        int shown = 0;
        void ShowMessage(const OutcomeMessage&) override { ++shown; }
    } sink;
    NasSession session;
    // Nothing listens there: a request that went out would mark the NAS unreachable.
    session.SetConnection({u"127.0.0.1", u"a", u"b", u"1", false, {}});
    session.SetMessageSink(&sink);
    session.MarkLoggedIn(u"sid", false);
    // Connected and logged in, so that only the arguments can be the reason for a refusal.
    session.SetStatus(S::Connected);
    // The monitor must be running for the PostRequest below, because a post after StopMonitor is
    // refused whatever its arguments.
    session.StartMonitor();
    EXPECT_FALSE(session.RunRequest(K::TorrentStart, args::TaskList{}, nullptr, true));
    // The empty braces give args::None, which does not fit TorrentList even though all fields of
    // TaskList have defaults.
    EXPECT_FALSE(session.RunRequest(K::TorrentList, {}, nullptr, true));
    EXPECT_FALSE(session.PostRequest(K::SearchResponse, args::Search{u"x"}, nullptr));
    // Comes before the checks, so that a request posted by mistake would have left its mark on the
    // status by then.
    session.StopMonitor();  // waits for anything posted
    EXPECT_EQ(session.status(), S::Connected);
    EXPECT_EQ(sink.shown, 0);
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
    ASSERT_TRUE(session.records().listStage().Is(RefreshStage::Requested));
    ApiRequest request(session, RequestKind::TorrentList);  // but the login is gone now
    // The request is built by hand and so skips the checks of RunRequest and PostRequest.
    // DispatchRequest has to notice the absent login itself and still finish the request: done
    // set, success false.
    DispatchRequest(request);
    EXPECT_TRUE(request.done.load());
    EXPECT_FALSE(request.success);
    // Left at Requested, the list would count as being fetched although no answer will come.
    EXPECT_TRUE(session.records().listStage().Is(RefreshStage::Idle));
}

}  // namespace
}  // namespace tandrel
