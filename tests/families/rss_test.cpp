#include <gtest/gtest.h>

#include <ostream>

#include "api/families/notifications.h"
#include "tests/families/family_test_support.h"

namespace tandrel {
namespace {

using test::ActRun;
using test::RecordingWindow;
using test::ReplyFile;
using test::RunAct;
using Message = RecordingWindow::Message;

// Returns a copy made inside Read, so the result stays as it was when later replies change the
// records.
std::vector<RssFeedRecord> Feeds(const NasSession& session) {
    return session.records().rss().Read([](const RssState& s) { return s.feeds; });
}

// Builds a feed list reply whose feeds differ by id, title, address and date. The day is the
// position plus one behind a fixed "0", so up to nine ids give well-formed dates; no ids give an
// empty items array.
std::string FeedReply(const std::vector<int>& ids) {
    std::string reply = R"({"success":true,"items":[)";
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string id = std::to_string(ids[i]);
        if (i) reply += ",";
        reply += R"({"id":)" + id + R"(,"title":"Feed )" + id + R"(","url":"http://f/)" + id +
                 R"(","last_update":"2024-05-0)" + std::to_string(i + 1) +
                 R"(","is_updating":false})";
    }
    return reply + "]}";
}

// Plays the part of the window that asks for a refresh. Tests that look at the stage must come
// through here, while plain RunAct is enough for filling the feeds beforehand.
std::unique_ptr<ApiRequest> PollFeeds(NasSession& session, const std::string& reply,
                                      RecordingWindow* window) {
    // One step from Idle gives Requested, the stage a real request would be in when its reply
    // arrives.
    session.records().feedStage().Advance();
    return RunAct(session, RequestKind::RssFeedList, ActRun{reply, nullptr, window});
}

TEST(RssFeedListTest, FillsFeeds) {
    auto session = test::ConnectedSession();
    RecordingWindow window;
    PollFeeds(*session, R"({"success":true,"items":[
        {"id":2,"title":"\u30cb\u30e5\u30fc\u30b9","url":"http://rss.test/a?x=1&y=2","last_update":"2024-05-01 10:00","is_updating":true}]})",
              &window);
    const std::vector<RssFeedRecord> feeds = Feeds(*session);
    ASSERT_EQ(feeds.size(), 1u);
    EXPECT_EQ(feeds[0].id, 2);
    EXPECT_EQ(feeds[0].title, u"\u30cb\u30e5\u30fc\u30b9");
    EXPECT_EQ(feeds[0].url, u"http://rss.test/a?x=1&y=2");
    EXPECT_EQ(feeds[0].lastUpdate, u"2024-05-01 10:00");
    EXPECT_TRUE(feeds[0].updating);
    EXPECT_EQ(session->records().feedStage().value(), RefreshStage::Received);
    EXPECT_EQ(window.messages(),
              (std::vector<Message>{{notice::FeedsReady{FeedListChange::kInPlace}, false}}));
}

TEST(RssFeedListTest, LastUpdateFallsBackToDashes) {
    // The number would be a plausible time stamp, yet it is not converted: anything but text falls
    // back. The "x" member stands for a reply without last_update.
    for (const char* member : {R"("last_update":"")", R"("last_update":1714557600)",
                               R"("last_update":null)", R"("x":0)"}) {
        auto session = test::ConnectedSession();
        RunAct(*session, RequestKind::RssFeedList,
               ActRun{std::string(R"({"success":true,"items":[{"id":1,)") + member + "}]}"});
        EXPECT_EQ(Feeds(*session).at(0).lastUpdate, u"--") << member;
    }
}

// One step from an old feed list to a new one. The ids say which feeds exist, and selected is the
// feed chosen in between, if there is one.
struct FeedChangeCase {
    const char* name;
    std::vector<int> before;
    std::vector<int> after;
    std::optional<std::int64_t> selected;
    // Expected both in the request and in the posted message. From {1,2,3} to {1,3,4} it is 2 with
    // feed 2 selected, but 0 with feed 1 or nothing selected. From {1,2,3} to {1,3} it is 1
    // although selected feed 2 is gone too, so a shorter list takes precedence.
    int notifyValue;
};

void PrintTo(const FeedChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class RssFeedChangeTest : public ::testing::TestWithParam<FeedChangeCase> {};

TEST_P(RssFeedChangeTest, TellsHowTheListChanged) {
    const FeedChangeCase& c = GetParam();
    auto session = test::ConnectedSession();
    RunAct(*session, RequestKind::RssFeedList, ActRun{FeedReply(c.before)});
    session->records().rss().Write([&](RssState& s) { s.selectedFeedId = c.selected; });
    RecordingWindow window;
    auto request = PollFeeds(*session, FeedReply(c.after), &window);

    EXPECT_EQ(window.messages().at(0),
              (Message{notice::FeedsReady{static_cast<FeedListChange>(c.notifyValue)}, false}));
    std::vector<std::int64_t> ids;
    for (const RssFeedRecord& feed : Feeds(*session))
        ids.push_back(feed.id);
    EXPECT_EQ(ids, std::vector<std::int64_t>(c.after.begin(), c.after.end()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RssFeedChangeTest, ::testing::Values(
    FeedChangeCase{"same_feeds", {1, 2, 3}, {1, 2, 3}, 2, 0},
    FeedChangeCase{"one_more", {1, 2}, {1, 2, 3}, 2, 0},
    FeedChangeCase{"selected_replaced_by_another", {1, 2, 3}, {1, 3, 4}, 2, 2},
    FeedChangeCase{"unselected_replaced", {1, 2, 3}, {1, 3, 4}, 1, 0},
    FeedChangeCase{"nothing_selected", {1, 2, 3}, {1, 3, 4}, std::nullopt, 0},
    FeedChangeCase{"list_got_shorter", {1, 2, 3}, {1, 3}, 2, 1},
    FeedChangeCase{"emptied", {1, 2}, {}, std::nullopt, 1}),
    [](const ::testing::TestParamInfo<FeedChangeCase>& p) { return p.param.name; });
// clang-format on

TEST(RssFeedListTest, FailureResetsTheStageAndPostsNothing) {
    auto session = test::ConnectedSession();
    RunAct(*session, RequestKind::RssFeedList, ActRun{FeedReply({1, 2})});
    RecordingWindow window;
    // A failed poll keeps the two old feeds and returns the stage from Requested to Idle, from
    // where the next request can start.
    PollFeeds(*session, R"({"success":false})", &window);
    EXPECT_EQ(Feeds(*session).size(), 2u);
    EXPECT_EQ(session->records().feedStage().value(), RefreshStage::Idle);
    EXPECT_TRUE(window.messages().empty());
}

// Four grades of item: one complete, one with the size as a number and the age as digits in a
// string, one with negative numbers and no link or url, and one with every member of the wrong
// type or without a usable value.
const char* kItemReply = R"({"success":true,"items":[
  {"id":10,"feed_id":2,"title":"\u7b2c1\u8a71","link":"http://site/10","url":"http://site/10.torrent","size":"350 MB","age":7200},
  {"id":11,"feed_id":2,"title":"Two","link":"http://site/11","url":"http://site/11.torrent","size":3500000000,"age":"90"},
  {"id":12,"feed_id":2,"title":"Three","size":-4,"age":-5},
  {"id":"13","feed_id":"2","title":null,"link":5,"size":null,"age":"1h"}]})";

TEST(RssItemListTest, FillsTheItemsOfTheRequestedFeed) {
    auto session = test::ConnectedSession();
    RunAct(*session, RequestKind::RssFeedList, ActRun{FeedReply({1, 2})});
    RunAct(*session, RequestKind::RssItemList,
           ActRun{.reply = kItemReply, .args = args::Text{u"2"}});

    const std::vector<RssFeedRecord> feeds = Feeds(*session);
    EXPECT_TRUE(feeds[0].items.empty());
    EXPECT_FALSE(feeds[0].itemsLoaded);
    ASSERT_EQ(feeds[1].items.size(), 4u);
    EXPECT_TRUE(feeds[1].itemsLoaded);
    EXPECT_EQ(feeds[1].items[0],
              (RssItemRecord{10, 2, u"\u7b2c1\u8a71", u"http://site/10", u"http://site/10.torrent",
                             u"350 MB", u"2 Hours", 7200}));
    EXPECT_EQ(feeds[1].items[1].age, 90);
    EXPECT_EQ(feeds[1].items[1].ageText, u"1 min.");
    EXPECT_EQ(feeds[1].items[1].size, u"3.5 GB");
    EXPECT_EQ(feeds[1].items[2].size, u"");  // a negative size is no size
    EXPECT_EQ(feeds[1].items[2].ageText, u"--");
    EXPECT_EQ(feeds[1].items[3], (RssItemRecord{0, 0, u"", u"", u"", u"", u"--", 0}));
}

TEST(RssItemListTest, ItemsAreReplacedAndFollowTheirFeed) {
    auto session = test::ConnectedSession();
    RunAct(*session, RequestKind::RssFeedList, ActRun{FeedReply({1, 2})});
    RunAct(*session, RequestKind::RssItemList,
           ActRun{.reply = kItemReply, .args = args::Text{u"2"}});
    RunAct(*session, RequestKind::RssItemList,
           ActRun{.reply = R"({"success":true,"items":[{"id":99,"feed_id":2}]})",
                  .args = args::Text{u"2"}});
    EXPECT_EQ(Feeds(*session)[1].items.size(), 1u);

    // Feed 2 deleted on the NAS and feed 3 now in its place: feed 2's items go with it.
    RunAct(*session, RequestKind::RssFeedList, ActRun{FeedReply({1, 3})});
    EXPECT_TRUE(Feeds(*session)[1].items.empty());
    EXPECT_FALSE(Feeds(*session)[1].itemsLoaded);
}

TEST(RssItemListTest, UnknownFeedFillsNothing) {
    for (const char16_t* parameter : {u"7", u"", u"2x", u"-"}) {
        auto session = test::ConnectedSession();
        RunAct(*session, RequestKind::RssFeedList, ActRun{FeedReply({1, 2})});
        auto request = RunAct(*session, RequestKind::RssItemList,
                              ActRun{.reply = kItemReply, .args = args::Text{parameter}});
        EXPECT_TRUE(request->success);
        for (const RssFeedRecord& feed : Feeds(*session))
            EXPECT_TRUE(feed.items.empty());
    }
}

TEST(RssFilterListTest, FillsFiltersFromACapturedReply) {
    auto session = test::ConnectedSession();
    RssFilterList list;
    list.filters.resize(5);  // replaced, not appended to
    RunAct(*session, RequestKind::RssFilterList, ActRun{ReplyFile("rss_filter_list.json"), &list});
    // Stops the test before the indexing below if the number of filters is wrong.
    ASSERT_EQ(list.filters.size(), 2u);

    const RssFilterRecord& f = list.filters[0];
    EXPECT_EQ(f.id, 4);
    EXPECT_EQ(f.feedId, 2);
    EXPECT_EQ(f.name, u"Weekly \u756a\u7d44");
    EXPECT_EQ(f.lastCheck, u"2024-05-01 10:00");
    EXPECT_EQ(f.include, u"x264,S01");
    EXPECT_EQ(f.exclude, u"CAM");
    EXPECT_EQ(f.qualitiesChosen, (std::vector<std::u16string>{u"720p", u"HDTV"}));
    // The qualities that were not chosen are listed as well, in a fixed order that the comparison
    // checks: 2 chosen and 14 others make 16.
    EXPECT_EQ(f.qualitiesNotChosen,
              (std::vector<std::u16string>{u"1080p", u"1080i", u"WebRip", u"TVRip", u"SVCD",
                                           u"SatRip", u"PDTV", u"HR_PDTV", u"HR_HDTV", u"DVDScr",
                                           u"DVDRip", u"DVDR", u"DVBRip", u"DSRip"}));
    EXPECT_TRUE(f.tvSeriesEnabled);
    EXPECT_EQ(f.seasonStart, 1);
    EXPECT_EQ(f.seasonEnd, 2);
    EXPECT_EQ(f.episodeStart, 3);
    EXPECT_EQ(f.episodeEnd, 12);
    EXPECT_TRUE(f.checkIntervalEnabled);
    EXPECT_EQ(f.updateInterval, 6);
    EXPECT_TRUE(f.saveAsEnabled);
    EXPECT_EQ(f.downloadFolder, u"/Download/TV");

    // Every member of the wrong type: defaults, and only the strings of the exclude array.
    RssFilterRecord expected;
    // The strings that remain are joined with a comma into one text.
    expected.exclude = u"a,b";
    EXPECT_EQ(list.filters[1], expected);
}

// An items member that is an object counts as no items. The reply itself succeeded, so the two old
// filters are cleared, unlike after a failure.
TEST(RssFilterListTest, NoItemsArrayGivesAnEmptyList) {
    auto session = test::ConnectedSession();
    RssFilterList list;
    list.filters.resize(2);
    RunAct(*session, RequestKind::RssFilterList, ActRun{R"({"success":true,"items":{}})", &list});
    EXPECT_TRUE(list.filters.empty());
}

// The reply carries an empty items array on purpose for the check: if it were read in spite of the
// failure, the two filters would be gone.
TEST(RssFilterListTest, FailureLeavesTheList) {
    auto session = test::ConnectedSession();
    RssFilterList list;
    list.filters.resize(2);
    auto request = RunAct(*session, RequestKind::RssFilterList,
                          ActRun{R"({"success":false,"items":[]})", &list});
    EXPECT_EQ(request->failureMessage, 22);  // "Unable to obtain RSS filter list."
    EXPECT_EQ(list.filters.size(), 2u);
}

}  // namespace
}  // namespace tandrel
