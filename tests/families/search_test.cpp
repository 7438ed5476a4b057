#include <gtest/gtest.h>

#include <ostream>

#include "api/families/notifications.h"
#include "api/families/pref_records.h"
#include "tests/families/family_test_support.h"

namespace tandrel {
namespace {

using test::ActRun;
using test::RecordingWindow;
using test::RunAct;
using Message = RecordingWindow::Message;

SearchState Search(const NasSession& session) {
    return session.records().search().Copy();
}

std::vector<std::u16string> Keywords(const NasSession& session) {
    std::vector<std::u16string> keywords;
    for (const SearchEntry& entry : Search(session).entries)
        keywords.push_back(entry.keyword);
    return keywords;
}

std::unique_ptr<ApiRequest> Index(NasSession& session, const std::string& reply,
                                  RecordingWindow* window = nullptr,
                                  const std::u16string& shown = {}) {
    session.records().SetIndexPending(true);
    return RunAct(session, RequestKind::SearchIndex,
                  ActRun{.reply = reply, .window = window, .args = args::SearchIndex{shown}});
}

const char* kIndexTwo = R"({"success":true,"change_count":4,"items":[
  {"query":"ubuntu","total":12,"finish":false,"search_id":100},
  {"query":"\u30a2\u30cb\u30e1","total":3,"finish":true,"search_id":101}]})";

TEST(SearchIndexTest, FirstIndexAddsEntriesAndCountsAsAChange) {
    auto session = test::ConnectedSession();
    RecordingWindow window;
    auto request = Index(*session, kIndexTwo, &window);
    const SearchState s = Search(*session);
    ASSERT_EQ(s.entries.size(), 2u);
    EXPECT_EQ(s.entries[0].keyword, u"ubuntu");
    EXPECT_EQ(s.entries[0].total, 12);
    EXPECT_FALSE(s.entries[0].finished);
    EXPECT_EQ(s.entries[0].searchId, 100);
    EXPECT_EQ(s.entries[1].keyword, u"\u30a2\u30cb\u30e1");
    EXPECT_TRUE(s.entries[1].finished);
    EXPECT_TRUE(s.changed);
    EXPECT_EQ(s.changeCount, 4);
    EXPECT_FALSE(session->records().indexPending());
    EXPECT_EQ(window.messages(), (std::vector<Message>{{notice::SearchIndexChanged{}, false}}));
}

TEST(SearchIndexTest, UnchangedCounterPostsNothingButStillMerges) {
    auto session = test::ConnectedSession();
    Index(*session, kIndexTwo);
    RecordingWindow window;
    Index(*session, R"({"success":true,"change_count":4,"items":[
        {"query":"ubuntu","total":20,"finish":true,"search_id":555},
        {"query":"\u30a2\u30cb\u30e1","total":"x","finish":1}]})",
          &window);
    const SearchState s = Search(*session);
    EXPECT_FALSE(s.changed);
    EXPECT_EQ(s.entries[0].total, 20);
    EXPECT_TRUE(s.entries[0].finished);
    EXPECT_EQ(s.entries[0].searchId, 100);  // known entries keep their id
    EXPECT_EQ(s.entries[1].total, 3);       // wrong types skipped
    EXPECT_TRUE(s.entries[1].finished);
    EXPECT_TRUE(window.messages().empty());
}

struct VanishCase {
    const char* name;
    std::u16string shown;
    std::string reply;
    int notifyValue;
    std::vector<std::u16string> left;
};

void PrintTo(const VanishCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchVanishTest : public ::testing::TestWithParam<VanishCase> {};

TEST_P(SearchVanishTest, RemovesUnlistedSearches) {
    const VanishCase& c = GetParam();
    auto session = test::ConnectedSession();
    Index(*session, kIndexTwo);
    RecordingWindow window;
    auto request = Index(*session, c.reply, &window, c.shown);
    EXPECT_EQ(Keywords(*session), c.left);
    EXPECT_EQ(
        window.messages(),
        (std::vector<Message>{
            {notice::SearchIndexChanged{static_cast<SearchIndexChange>(c.notifyValue)}, false}}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SearchVanishTest, ::testing::Values(
    VanishCase{"none_removed_one_added", u"ubuntu",
               R"({"success":true,"change_count":5,"items":[{"query":"ubuntu"},{"query":"\u30a2\u30cb\u30e1"},{"query":"new"}]})",
               0, {u"ubuntu", u"\u30a2\u30cb\u30e1", u"new"}},
    VanishCase{"other_search_removed", u"ubuntu",
               R"({"success":true,"change_count":5,"items":[{"query":"ubuntu"}]})",
               1, {u"ubuntu"}},
    VanishCase{"shown_search_removed", u"ubuntu",
               R"({"success":true,"change_count":5,"items":[{"query":"\u30a2\u30cb\u30e1"}]})",
               2, {u"\u30a2\u30cb\u30e1"}},
    VanishCase{"all_removed_shown_among_them", u"\u30a2\u30cb\u30e1",
               R"({"success":true,"change_count":5,"items":[]})", 2, {}},
    VanishCase{"counter_missing_reads_zero", u"",
               R"({"success":true,"items":[{"query":"ubuntu"}]})", 1, {u"ubuntu"}}),
    [](const ::testing::TestParamInfo<VanishCase>& p) { return p.param.name; });
// clang-format on

TEST(SearchIndexTest, PendingFlagIsClearedWhenTheRequestFails) {
    auto session = test::ConnectedSession();
    Index(*session, kIndexTwo);
    RecordingWindow window;
    Index(*session, R"({"success":false,"change_count":9,"items":[]})", &window);
    EXPECT_FALSE(session->records().indexPending());
    EXPECT_EQ(Keywords(*session).size(), 2u);
    EXPECT_TRUE(window.messages().empty());
}

TEST(SearchRequestTest, KeepsTheSearchId) {
    auto session = test::ConnectedSession();
    RunAct(
        *session, RequestKind::SearchRequest,
        ActRun{.reply = R"({"success":true,"search_id":321})", .args = args::Search{u"ubuntu 24"}});
    EXPECT_EQ(Search(*session).lastSearchId, 321);
}

std::string Result(const std::string& torrent, const std::string& link,
                   const std::string& title = "t") {
    return R"({"torrent":")" + torrent + R"(","link":")" + link + R"(","title":")" + title +
           R"("})";
}

std::string Results(const std::vector<std::string>& results, bool finish) {
    std::string reply =
        R"({"success":true,"finish":)" + std::string(finish ? "true" : "false") + R"(,"items":[)";
    for (size_t i = 0; i < results.size(); ++i)
        reply += (i ? "," : "") + results[i];
    return reply + "]}";
}

std::vector<std::u16string> Torrents(const NasSession& session, const std::u16string& keyword) {
    std::vector<std::u16string> torrents;
    const SearchState s = Search(session);
    for (const SearchResultRecord& r : s.Find(keyword)->results)
        torrents.push_back(r.torrent);
    return torrents;
}

class SearchResponseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        session_ = test::ConnectedSession();
        Index(*session_, kIndexTwo);
    }
    // A fetch of query_ as the pane makes it: the entry's stage goes to Requested first.
    std::unique_ptr<ApiRequest> Fetch(const std::string& reply, RecordingWindow* window = nullptr) {
        session_->records().search().Write([&](SearchState& s) {
            if (SearchEntry* e = s.Find(query_.keyword)) e->stage = SearchStage::Requested;
        });
        return RunAct(*session_, RequestKind::SearchResponse,
                      ActRun{.reply = reply, .window = window, .args = query_});
    }
    std::unique_ptr<NasSession> session_;
    args::SearchResults query_{u"ubuntu", {}, {}, {}, {}};
};

TEST_F(SearchResponseTest, FillsResults) {
    RecordingWindow window;
    Fetch(R"({"success":true,"finish":true,"items":[
        {"category":"\u30a2\u30cb\u30e1","date":"2024-05-01","hash":"ABC","link":"http://s/1","peers":4,"seeds":-1,
         "site":"site-a","size":"700 MB","age":86400,"title":"<b>Ubuntu</b> 24.04 <b>desktop</b>","torrent":"http://s/1.torrent"},
        {"size":3000000000,"age":"x","peers":"4","title":null}]})",
          &window);
    const SearchState s = Search(*session_);
    const SearchEntry& e = *s.Find(u"ubuntu");
    ASSERT_EQ(e.results.size(), 2u);
    EXPECT_EQ(e.results[0],
              (SearchResultRecord{u"\u30a2\u30cb\u30e1", u"2024-05-01", u"ABC", u"http://s/1", 4,
                                  -1, u"site-a", u"700 MB", u"1 Day", 86400,
                                  u"Ubuntu 24.04 desktop", u"http://s/1.torrent"}));
    SearchResultRecord second;
    second.size = u"3 GB";
    second.ageText = u"--";
    EXPECT_EQ(e.results[1], second);
    EXPECT_TRUE(e.finished);
    EXPECT_EQ(e.stage, SearchStage::Received);
    EXPECT_EQ(e.lastReplyCount, 2u);
    EXPECT_EQ(window.messages(), (std::vector<Message>{{notice::SearchResultsReady{}, false}}));
}

TEST_F(SearchResponseTest, SameTorrentTwiceInOneReplyIsListedOnce) {
    Fetch(Results({Result("a", "1"), Result("a", "1"), Result("a", "2"), Result("b", "1")}, false));
    EXPECT_EQ(Torrents(*session_, u"ubuntu"), (std::vector<std::u16string>{u"a", u"a", u"b"}));
}

TEST_F(SearchResponseTest, RepeatedRequestAppendsOnlyNewResults) {
    Fetch(Results({Result("a", "1"), Result("b", "2")}, false));
    auto request = Fetch(Results({Result("a", "1"), Result("b", "2"), Result("c", "3")}, true));
    EXPECT_EQ(Torrents(*session_, u"ubuntu"), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_FALSE(Search(*session_).Find(u"ubuntu")->resultsReset);
}

TEST_F(SearchResponseTest, ChangedSortEmptiesResultsFirst) {
    Fetch(Results({Result("a", "1"), Result("b", "2")}, true));
    query_.sort = u"seeds";
    query_.order = u"desc";
    Fetch(Results({Result("b", "2")}, true));
    EXPECT_EQ(Torrents(*session_, u"ubuntu"), (std::vector<std::u16string>{u"b"}));
    const SearchState s = Search(*session_);
    EXPECT_TRUE(s.Find(u"ubuntu")->resultsReset);
    EXPECT_EQ(s.Find(u"ubuntu")->sort, u"seeds");
    EXPECT_EQ(s.Find(u"ubuntu")->order, u"desc");

    // Only one of sort and order set: no sort is sent, which differs from the stored one.
    query_.sort.clear();
    Fetch(Results({Result("c", "3")}, true));
    EXPECT_EQ(Torrents(*session_, u"ubuntu"), (std::vector<std::u16string>{u"c"}));
}

TEST_F(SearchResponseTest, ChangedFilterOrCategoryEmptiesResultsFirst) {
    Fetch(Results({Result("a", "1")}, true));
    query_.filter = u"desk top";
    Fetch(Results({Result("b", "2")}, true));
    EXPECT_EQ(Torrents(*session_, u"ubuntu"), (std::vector<std::u16string>{u"b"}));
    EXPECT_EQ(Search(*session_).Find(u"ubuntu")->filter, u"desk top");

    query_.category = u"Linux";
    Fetch(Results({Result("c", "3")}, true));
    EXPECT_EQ(Torrents(*session_, u"ubuntu"), (std::vector<std::u16string>{u"c"}));
}

TEST_F(SearchResponseTest, UnknownKeywordFillsNothingAndPostsNothing) {
    query_.keyword = u"unknown";
    RecordingWindow window;
    auto request = Fetch(Results({Result("a", "1")}, true), &window);
    EXPECT_TRUE(request->success);
    EXPECT_TRUE(Search(*session_).Find(u"ubuntu")->results.empty());
    EXPECT_TRUE(window.messages().empty());
}

TEST_F(SearchResponseTest, FailureMarksTheEntryFinishedAndIdle) {
    RecordingWindow window;
    Fetch(R"({"success":false})", &window);
    const SearchState s = Search(*session_);
    EXPECT_TRUE(s.Find(u"ubuntu")->finished);
    EXPECT_EQ(s.Find(u"ubuntu")->stage, SearchStage::Idle);
    EXPECT_TRUE(window.messages().empty());
}

TEST_F(SearchResponseTest, CategoriesOfTheEntry) {
    RunAct(
        *session_, RequestKind::SearchCategory,
        ActRun{.reply = R"({"success":true,"items":["Linux","\u30a2\u30cb\u30e1",3,null,"ISO"]})",
               .args = args::Search{u"ubuntu"}});
    const SearchState s = Search(*session_);
    EXPECT_EQ(s.Find(u"ubuntu")->categories,
              (std::vector<std::u16string>{u"Linux", u"\u30a2\u30cb\u30e1", u"ISO"}));
    EXPECT_TRUE(s.Find(u"ubuntu")->categoriesLoaded);
}

TEST(SearchStageTest, CyclesAndRestsWhenFinished) {
    EXPECT_EQ(NextSearchStage(SearchStage::Idle, false), SearchStage::Requested);
    EXPECT_EQ(NextSearchStage(SearchStage::Requested, true), SearchStage::Received);
    EXPECT_EQ(NextSearchStage(SearchStage::Received, true), SearchStage::Applying);
    EXPECT_EQ(NextSearchStage(SearchStage::Applying, false), SearchStage::Idle);
    EXPECT_EQ(NextSearchStage(SearchStage::Applying, true), SearchStage::Finished);
    EXPECT_EQ(NextSearchStage(SearchStage::Finished, false), SearchStage::Finished);
}

TEST(SearchSiteListTest, FillsSitesIntoThePreferences) {
    auto session = test::ConnectedSession();
    PreferencesRecord prefs;
    prefs.sites.resize(4);
    RunAct(*session, RequestKind::SearchSiteList,
           ActRun{R"({"success":true,"items":[
             {"enable":true,"name":"site-a","url":"http://a.test","version":"1.2"},
             {"enable":"true","name":1,"version":2}]})",
                  &prefs});
    ASSERT_EQ(prefs.sites.size(), 2u);
    EXPECT_EQ(prefs.sites[0], (SearchSiteRecord{true, true, u"site-a", u"http://a.test", u"1.2"}));
    EXPECT_EQ(prefs.sites[1], SearchSiteRecord{});
}

}  // namespace
}  // namespace tandrel
