// The reply envelope and the messages it leads to, against the simulated NAS.

#include "tests/api/sim_fixture.h"

namespace tandrel::testing {
namespace {

using S = ConnectionStatus;
using K = RequestKind;
using sim::FailMode;

// One row of the table: after a good login the reply to act is spoiled in the way mode says, and
// the request kind must leave the session in status with exactly messages shown. An empty list
// means the failure has to stay silent, as in the torrent_stop_is_silent row.
struct EnvelopeCase {
    const char* name;
    const char* act;
    FailMode mode;
    // What the number means depends on the mode: FailWithCode rows give the code of the refusal,
    // such as 5019, the ManyValues rows give an amount, 20'000'000, and the other rows leave it 0.
    int errorCode;
    K kind;
    S status;
    std::vector<int> messages;
};

class EnvelopeSimTest : public SimTest, public ::testing::WithParamInterface<EnvelopeCase> {};

TEST_P(EnvelopeSimTest, FailedActShowsTheRightMessage) {
    const EnvelopeCase& c = GetParam();
    RecordingSink sink;
    NasSession session;
    session.SetConnection(Connection());
    session.SetMessageSink(&sink);
    ASSERT_TRUE(session.RunRequest(K::Login, {}, nullptr, true));
    ASSERT_EQ(session.status(), S::Connected);
    // Set after the login, which has to be answered normally because the requests in the rows need
    // it.
    sim_->SetFailure(c.act, c.mode, c.errorCode);

    EXPECT_FALSE(session.RunRequest(c.kind, EmptyArgsFor(c.kind), nullptr, true));
    // A refused act and a broken reply part ways here: the volume_full refusal (5605) leaves the
    // session Connected, while a cut off JSON text ends in ReplyUnreadable.
    EXPECT_EQ(session.status(), c.status);
    // The whole list is compared, so a message shown twice fails the row just as a missing one
    // does.
    EXPECT_EQ(sink.textIds(), c.messages);
    // Every status but these drops the login locally.
    const bool lost = c.status != S::Connected && c.status != S::AppMissing;
    // Worked through for two rows: html_404 gives AppMissing, so lost is false and both the login
    // and the session id must stay; html_500 gives ErrorPage, so lost is true and both must be
    // gone.
    EXPECT_EQ(session.loggedIn(), !lost);
    EXPECT_EQ(session.sessionId().empty(), lost);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeSimTest, ::testing::Values(
    EnvelopeCase{"no_success_member", "torrent-start", FailMode::NoSuccessMember, 0, K::TorrentStart, S::Connected, {267}},
    EnvelopeCase{"session_expired_shows_connection_message", "torrent-add", FailMode::SessionExpired, 0, K::TorrentAdd, S::SessionLost, {223}},
    EnvelopeCase{"torrent_already_listed", "torrent-add", FailMode::FailWithCode, 5019, K::TorrentAdd, S::Connected, {251}},
    EnvelopeCase{"volume_full", "torrent-add", FailMode::FailWithCode, 5605, K::TorrentAdd, S::Connected, {311}},
    EnvelopeCase{"torrent_add_other_code", "torrent-add", FailMode::FailWithCode, 77, K::TorrentAdd, S::Connected, {252}},
    EnvelopeCase{"html_404_means_app_missing", "torrent-list", FailMode::Html404, 0, K::TorrentList, S::AppMissing, {222}},
    EnvelopeCase{"html_500_is_an_error_page", "torrent-list", FailMode::Html500, 0, K::TorrentList, S::ErrorPage, {9062}},
    EnvelopeCase{"html_without_title", "torrent-remove", FailMode::HtmlNoTitle, 0, K::TorrentRemove, S::ErrorPage, {9062}},
    EnvelopeCase{"redirect_is_an_error_page", "torrent-list", FailMode::Redirect, 0, K::TorrentList, S::ErrorPage, {9062}},
    EnvelopeCase{"cut_off_json_is_unreadable", "torrent-list", FailMode::Malformed, 0, K::TorrentList, S::ReplyUnreadable, {9060}},
    EnvelopeCase{"number_beyond_range_is_unreadable", "rss-feed-list", FailMode::HugeNumber, 0, K::RssFeedList, S::ReplyUnreadable, {9060}},
    EnvelopeCase{"above_the_cap_is_too_large", "torrent-list", FailMode::Oversize, 0, K::TorrentList, S::ReplyTooLarge, {9061}},
    EnvelopeCase{"too_many_values_is_too_large", "torrent-list", FailMode::ManyValues, 20'000'000, K::TorrentList, S::ReplyTooLarge, {9061}},
    EnvelopeCase{"too_many_tolerant_values_is_too_large", "torrent-list", FailMode::ManyValuesTolerant, 20'000'000, K::TorrentList, S::ReplyTooLarge, {9061}},
    EnvelopeCase{"torrent_stop_is_silent", "torrent-stop", FailMode::Fail, 0, K::TorrentStop, S::Connected, {}},
    EnvelopeCase{"download_stop_is_silent", "download-stop", FailMode::Fail, 0, K::DownloadStop, S::Connected, {}},
    EnvelopeCase{"rss_filter_list", "rss-filter-list", FailMode::Fail, 0, K::RssFilterList, S::Connected, {285}}),
    [](const auto& testInfo) { return testInfo.param.name; });
// clang-format on

class ReplyCostSimTest : public SimTest {};

// Only large replies are kept from the tolerant reader: a small one with a comment is read.
TEST_F(ReplyCostSimTest, ASmallTolerantReplyIsStillRead) {
    RecordingSink sink;
    NasSession session;
    session.SetConnection(Connection());
    session.SetMessageSink(&sink);
    ASSERT_TRUE(session.RunRequest(K::Login, {}, nullptr, true));
    // The same mode with 20'000'000 is refused as too large in the table above; 30'000 stays below
    // the limit, so the two together hold the border from both sides.
    sim_->SetFailure("torrent-list", FailMode::ManyValuesTolerant, 30'000);
    EXPECT_TRUE(session.RunRequest(K::TorrentList, args::TaskList{}, nullptr, true));
    EXPECT_EQ(session.status(), S::Connected);
    EXPECT_TRUE(sink.textIds().empty());
    // One empty task per "{}" of the reply.
    const size_t tasks =
        session.records().tasks().Read([](const TaskState& s) { return s.list.tasks.size(); });
    // A loose lower bound: it proves the list was filled without fixing how many tasks the
    // simulator makes.
    EXPECT_GT(tasks, 9000u);
}

class BundleSimTest : public SimTest {};

TEST_F(BundleSimTest, PreferenceBundleGoesOnAfterARefusedAct) {
    NasSession session;
    session.SetConnection(Connection());
    ASSERT_TRUE(session.RunRequest(K::Login, {}, nullptr, false));
    // Drops the acts of the login from the record, so that Acts() holds the bundle's alone.
    sim_->ClearRequests();
    sim_->SetFailure("get-pref", FailMode::Fail);
    // Only the acts sent are compared: a refusal of the first one is still an answer, so the two
    // after it go out in their order.
    session.RunRequest(K::PrefBundle, {}, nullptr, false);
    EXPECT_EQ(Acts(), (std::vector<std::string>{"get-pref", "torrent-scheduler-get",
                                                "torrent-search-site-list"}));
}

TEST_F(BundleSimTest, PreferenceBundleStopsWhenTheNasDoesNotAnswer) {
    NasSession session(QuickSettings());
    session.SetConnection(Connection());
    ASSERT_TRUE(session.RunRequest(K::Login, {}, nullptr, false));
    sim_->ClearRequests();
    // Has to outlast the stall time of QuickSettings(); a shorter delay would let get-pref be
    // answered and the bundle go on. It is set after the login because it would hold that up too.
    sim_->SetReplyDelay(std::chrono::milliseconds(2500));
    session.RunRequest(K::PrefBundle, {}, nullptr, false);
    sim_->SetReplyDelay(std::chrono::milliseconds(0));
    // The first act went out once; it is not sent again, and nothing follows it.
    EXPECT_EQ(Acts(), std::vector<std::string>{"get-pref"});
    EXPECT_EQ(session.status(), S::Unreachable);
}

class UnreachableSimTest : public SimTest {};

TEST_F(UnreachableSimTest, LostNasIsReportedAndLoggedOutLocally) {
    RecordingSink sink;
    NasSession session;
    session.SetConnection(Connection());
    session.SetMessageSink(&sink);
    ASSERT_TRUE(session.RunRequest(K::Login, {}, nullptr, true));
    ASSERT_TRUE(sim_->SetAcceptingConnections(false));
    // The NAS takes no connection now, so this request is the one that finds out about the loss:
    // it shows 219 and drops the login.
    EXPECT_FALSE(session.RunRequest(K::TorrentStart, args::Text{}, nullptr, true));
    EXPECT_EQ(session.status(), S::Unreachable);
    EXPECT_FALSE(session.loggedIn());
    EXPECT_EQ(sink.textIds(), std::vector<int>{219});
    // Only a login is admitted now, and it is refused silently otherwise.
    EXPECT_FALSE(session.RunRequest(K::TorrentStart, args::Text{}, nullptr, true));
    EXPECT_EQ(sink.textIds(), std::vector<int>{219});
}

}  // namespace
}  // namespace tandrel::testing
