/*
 * Runs canned JSON replies through the search requests of a connected session and checks the
 * search state and the window notices that result. An index reply is merged into the list of
 * searches by keyword; a response reply then fills the results of one listed search, so an index
 * has to come before any fetch. The state lives in the session's records and is read back through
 * copies, while a recording window collects what each request posts. Most index tests send two
 * replies and watch just the second, which separates the merge from the first fill. The last tests
 * cover categories, the stage cycle and the site list, which goes into a preferences record
 * instead.
 */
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

// Returns a copy, so a state taken before a later request does not show what that request changes.
SearchState Search(const NasSession& session) {
    return session.records().search().Copy();
}

std::vector<std::u16string> Keywords(const NasSession& session) {
    std::vector<std::u16string> keywords;
    for (const SearchEntry& entry : Search(session).entries)
        keywords.push_back(entry.keyword);
    return keywords;
}

// Raises the pending flag before running the request, as otherwise a test could not tell a cleared
// flag from one that was not set. The shown argument is the keyword of the search on display,
// which decides the kind of change reported when searches disappear.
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
    // The checks below index into the entries, so a wrong size must end the test here.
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

// The same count of 4 means no change is flagged and no notice posted, yet the items are still
// merged: the total of ubuntu goes from 12 to 20. The second item has a string as its total and a
// number as its finish, and both stored values, 3 and true, stay as they were.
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

// One reply that follows kIndexTwo, with the change it must report: 0 when no search went, 1 when
// one went that is not shown, 2 when the shown one is among those gone.
struct VanishCase {
    const char* name;
    std::u16string shown;
    std::string reply;
    int notifyValue;
    std::vector<std::u16string> left;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const VanishCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchVanishTest : public ::testing::TestWithParam<VanishCase> {};

// The window is attached to the second reply alone, so the notice of the first index is not in its
// messages. In the case without a change count the value goes from 4 to 0, which still differs, so
// a notice is posted there too.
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

// What a search of the list holds after a merge.
struct Held {
    std::u16string keyword;
    std::int64_t total;
    bool finished;
    std::int64_t searchId;
    // Memberwise equality lets a whole list be compared at once, its order included.
    bool operator==(const Held&) const = default;
};

// Narrows the keyword one UTF-16 unit at a time, which is readable for ASCII keywords such as the
// ones in these cases.
void PrintTo(const Held& h, std::ostream* os) {
    *os << std::string(h.keyword.begin(), h.keyword.end()) << " total " << h.total
        << (h.finished ? " finished" : " running") << " id " << h.searchId;
}

std::vector<Held> Holding(const NasSession& session) {
    std::vector<Held> held;
    for (const SearchEntry& e : Search(session).entries)
        held.push_back({e.keyword, e.total, e.finished, e.searchId});
    return held;
}

// Both replies are given as bare JSON items joined by commas; the test adds the brackets and the
// change counts around them.
struct MergeCase {
    const char* name;
    std::string first;   // items of the first reply (change count 1)
    std::string second;  // items of the next one (change count 2)
    std::vector<Held> held;
    SearchIndexChange change;
};

void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchMergeTest : public ::testing::TestWithParam<MergeCase> {};

// The counts 1 and 2 differ, so each case posts a notice, whatever its items do. The shown search
// is b throughout, so whether b is in the second reply decides between kSearchGone and
// kShownSearchGone.
TEST_P(SearchMergeTest, KeepsTheOrderAndTakesTheLastValues) {
    const MergeCase& c = GetParam();
    auto session = test::ConnectedSession();
    Index(*session, R"({"success":true,"change_count":1,"items":[)" + c.first + "]}");
    RecordingWindow window;
    Index(*session, R"({"success":true,"change_count":2,"items":[)" + c.second + "]}", &window,
          u"b");
    EXPECT_EQ(Holding(*session), c.held);
    EXPECT_EQ(window.messages(),
              (std::vector<Message>{{notice::SearchIndexChanged{c.change}, false}}));
}

// clang-format off
const std::string kABC = R"({"query":"a","total":1,"search_id":1},{"query":"b","total":2,"search_id":2},{"query":"c","total":3,"search_id":3})";
// A search keeps its place and the id it first came with, while total and finish take the last
// valid value. In the case with repeats, a gets totals 10, 11 and "x" and ends at 11, as the
// string is skipped; n is new with id 5, and its second item changes the total to 4 and finishes
// it but does not bring id 6. A field left out of an item leaves the stored value alone, as b
// shows by keeping total 2.
INSTANTIATE_TEST_SUITE_P(Cases, SearchMergeTest, ::testing::Values(
    MergeCase{"reversed_keeps_the_list_order", kABC,
              R"({"query":"c","total":30,"search_id":9},{"query":"b"},{"query":"a","finish":true})",
              {{u"a", 1, true, 1}, {u"b", 2, false, 2}, {u"c", 30, false, 3}},
              SearchIndexChange::kNothingGone},
    MergeCase{"new_ones_after_the_known_in_reply_order", kABC,
              R"({"query":"y","search_id":8},{"query":"c"},{"query":"x","total":5,"search_id":7},{"query":"a"},{"query":"b"})",
              {{u"a", 1, false, 1}, {u"b", 2, false, 2}, {u"c", 3, false, 3},
               {u"y", 0, false, 8}, {u"x", 5, false, 7}},
              SearchIndexChange::kNothingGone},
    MergeCase{"a_keyword_twice_is_one_search_with_its_last_values", kABC,
              R"({"query":"n","total":1,"search_id":5},{"query":"a","total":10},{"query":"b"},{"query":"n","total":4,"finish":true,"search_id":6},{"query":"a","total":11},{"query":"c"},{"query":"a","total":"x"})",
              {{u"a", 11, false, 1}, {u"b", 2, false, 2}, {u"c", 3, false, 3},
               {u"n", 4, true, 5}},
              SearchIndexChange::kNothingGone},
    MergeCase{"one_gone_from_the_middle", kABC + R"(,{"query":"d","search_id":4})",
              R"({"query":"d"},{"query":"b"},{"query":"a"})",
              {{u"a", 1, false, 1}, {u"b", 2, false, 2}, {u"d", 0, false, 4}},
              SearchIndexChange::kSearchGone},
    MergeCase{"the_shown_one_gone_with_others", kABC,
              R"({"query":"e","search_id":5},{"query":"c"})",
              {{u"c", 3, false, 3}, {u"e", 0, false, 5}},
              SearchIndexChange::kShownSearchGone},
    MergeCase{"a_first_reply_with_a_keyword_twice", R"({"query":"a","search_id":1},{"query":"a","total":2,"search_id":2})",
              R"({"query":"a"})", {{u"a", 2, false, 1}}, SearchIndexChange::kNothingGone}),
    [](const ::testing::TestParamInfo<MergeCase>& p) { return p.param.name; });
// clang-format on

// A large list merged with its searches in another order, a third gone and new ones between
// them: known searches keep their order, new ones follow in the reply's.
TEST(SearchIndexTest, LargeIndexMergesByKeyword) {
    constexpr int kSearches = 20000;
    auto keyword = [](int i) { return "search " + std::to_string(i); };
    // Leaves out finish, so each search made from such an item stays unfinished, as the expected
    // list has it.
    auto item = [&](int i, int total) {
        return R"({"query":")" + keyword(i) + R"(","total":)" + std::to_string(total) +
               R"(,"search_id":)" + std::to_string(i) + "}";
    };
    auto reply = [](int count, const std::string& items) {
        return R"({"success":true,"change_count":)" + std::to_string(count) + R"(,"items":[)" +
               items + "]}";
    };
    std::string first;
    for (int i = 0; i < kSearches; ++i)
        first += (i ? "," : "") + item(i, 1);
    auto session = test::ConnectedSession();
    Index(*session, reply(1, first));
    ASSERT_EQ(Search(*session).entries.size(), static_cast<size_t>(kSearches));

    std::string second;
    std::vector<Held> expected;
    // Walks the searches backwards, drops the multiples of 3 and puts a new search after each kept
    // multiple of 4. It starts with 19999, 19997, 19996 and then the new 39996. New numbers are
    // offset by kSearches, so they cannot meet a known keyword.
    for (int i = kSearches - 1; i >= 0; --i) {
        if (i % 3 == 0) continue;
        second += (second.empty() ? "" : ",") + item(i, 2);
        if (i % 4 == 0) second += "," + item(kSearches + i, 3);
    }
    // Known searches are expected in the ascending order of the first reply, although the second
    // one lists them backwards.
    for (int i = 0; i < kSearches; ++i) {
        const std::string k = keyword(i);
        if (i % 3 != 0) expected.push_back({std::u16string(k.begin(), k.end()), 2, false, i});
    }
    // New searches come after all the known ones and descend, since that is their order in the
    // reply. This loop must use the same two conditions as the one that built the reply.
    for (int i = kSearches - 1; i >= 0; --i) {
        const std::string k = keyword(kSearches + i);
        if (i % 3 != 0 && i % 4 == 0)
            expected.push_back({std::u16string(k.begin(), k.end()), 3, false, kSearches + i});
    }
    RecordingWindow window;
    // The number 3 is a multiple of 3, so the shown search is among those dropped and the notice
    // must say so.
    Index(*session, reply(2, second), &window, u"search 3");
    EXPECT_EQ(Holding(*session), expected);
    EXPECT_EQ(window.messages(),
              (std::vector<Message>{
                  {notice::SearchIndexChanged{SearchIndexChange::kShownSearchGone}, false}}));
}

// The failed reply carries a new count and an empty list. Were it merged, both searches would
// vanish and a notice would go out; instead just the pending flag changes.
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

// Pastes the values into the JSON without escaping, so they must hold no quotes or backslashes.
// The title is the same by default, which leaves torrent and link to tell results apart.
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

// The copy needs a name here, because Find points into it and a temporary would be gone before the
// loop runs. The keyword must be listed, as the pointer is used without a check.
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
        // Gives every test a listed, unfinished ubuntu search for the default query to fill.
        Index(*session_, kIndexTwo);
    }
    // A fetch of query_ as the pane makes it: the entry's stage goes to Requested first.
    std::unique_ptr<ApiRequest> Fetch(const std::string& reply, RecordingWindow* window = nullptr) {
        session_->records().search().Write([&](SearchState& s) {
            // The check matters for the test with an unknown keyword, where there is no entry to
            // mark.
            if (SearchEntry* e = s.Find(query_.keyword)) e->stage = SearchStage::Requested;
        });
        return RunAct(*session_, RequestKind::SearchResponse,
                      ActRun{.reply = reply, .window = window, .args = query_});
    }
    std::unique_ptr<NasSession> session_;
    // Kept between fetches of a test, so changing one field and fetching again makes a request
    // that differs in that field alone. Everything but the keyword starts empty.
    args::SearchResults query_{u"ubuntu", {}, {}, {}, {}};
};

// The first item has each field in its proper type: the age of 86400 seconds also yields the text
// "1 Day", the bold tags leave the title, and seeds of -1 are stored as they are.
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
    // The second item has a numeric size, which becomes the text "3 GB", and an age of the wrong
    // type, which reads as "--". Its string peers and null title leave the defaults, so a default
    // record with two fields set is the whole expectation.
    SearchResultRecord second;
    second.size = u"3 GB";
    second.ageText = u"--";
    EXPECT_EQ(e.results[1], second);
    EXPECT_TRUE(e.finished);
    EXPECT_EQ(e.stage, SearchStage::Received);
    EXPECT_EQ(e.lastReplyCount, 2u);
    EXPECT_EQ(window.messages(), (std::vector<Message>{{notice::SearchResultsReady{}, false}}));
}

// Results are the same when both torrent and link match. The second a with link 1 is dropped, but
// a with link 2 stays, and so does b although it shares link 1.
TEST_F(SearchResponseTest, SameTorrentTwiceInOneReplyIsListedOnce) {
    Fetch(Results({Result("a", "1"), Result("a", "1"), Result("a", "2"), Result("b", "1")}, false));
    EXPECT_EQ(Torrents(*session_, u"ubuntu"), (std::vector<std::u16string>{u"a", u"a", u"b"}));
}

// The query is unchanged, so the reply adds to the stored results: a and b are recognised and c
// alone is appended, without a reset being flagged.
TEST_F(SearchResponseTest, RepeatedRequestAppendsOnlyNewResults) {
    Fetch(Results({Result("a", "1"), Result("b", "2")}, false));
    auto request = Fetch(Results({Result("a", "1"), Result("b", "2"), Result("c", "3")}, true));
    EXPECT_EQ(Torrents(*session_, u"ubuntu"), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_FALSE(Search(*session_).Find(u"ubuntu")->resultsReset);
}

// The second reply brings only b, which was already listed. Seeing b alone afterwards proves that
// the old results were emptied and not merged with the reply.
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

// Filter and category are changed one after the other, so each is shown to empty the list by
// itself.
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

// The request itself succeeds; it is the missing entry that keeps the results from being stored
// and the notice from being posted.
TEST_F(SearchResponseTest, UnknownKeywordFillsNothingAndPostsNothing) {
    query_.keyword = u"unknown";
    RecordingWindow window;
    auto request = Fetch(Results({Result("a", "1")}, true), &window);
    EXPECT_TRUE(request->success);
    EXPECT_TRUE(Search(*session_).Find(u"ubuntu")->results.empty());
    EXPECT_TRUE(window.messages().empty());
}

// The entry was unfinished and its stage was Requested before the reply, so both values checked
// here were set by the failure.
TEST_F(SearchResponseTest, FailureMarksTheEntryFinishedAndIdle) {
    RecordingWindow window;
    Fetch(R"({"success":false})", &window);
    const SearchState s = Search(*session_);
    EXPECT_TRUE(s.Find(u"ubuntu")->finished);
    EXPECT_EQ(s.Find(u"ubuntu")->stage, SearchStage::Idle);
    EXPECT_TRUE(window.messages().empty());
}

// Items that are not strings, here 3 and null, are left out and the rest keep their order.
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

// Applying is checked with both flag values because the flag picks the next stage there: Idle
// while the search runs, Finished once it is done. Finished stays put even when the flag is false.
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
    // Starting with four sites shows that the reply replaces the list, since two are left, and
    // does not write over its first entries.
    prefs.sites.resize(4);
    RunAct(*session, RequestKind::SearchSiteList,
           ActRun{R"({"success":true,"items":[
             {"enable":true,"name":"site-a","url":"http://a.test","version":"1.2"},
             {"enable":"true","name":1,"version":2}]})",
                  &prefs});
    ASSERT_EQ(prefs.sites.size(), 2u);
    EXPECT_EQ(prefs.sites[0], (SearchSiteRecord{true, true, u"site-a", u"http://a.test", u"1.2"}));
    // Every field of the second item has the wrong type, even enable, which is the string "true",
    // so the site stays at its defaults.
    EXPECT_EQ(prefs.sites[1], SearchSiteRecord{});
}

}  // namespace
}  // namespace tandrel
