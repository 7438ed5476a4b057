// RSS over loopback: feeds and their items as the NAS's clock runs, and the download filters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "tests/sim/haulbay_harness.h"

namespace tandrel::sim::testing {
namespace {

// Drives the NAS's RSS acts as a client would: a form body goes to Downloads, and the JSON reply
// shows the state that resulted. Time moves only through Advance, so a test adds a feed, advances
// a few seconds for the first read and then looks at items or filters. The fixture holds one fresh
// NAS per test; the refusal and download suites start their own for each case. Feeds feed filters:
// an item that first appears after a filter was added can become a task. Order therefore matters
// in the filter tests, where the feed has to be added and read before the filter.
class RssActsTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so no test talks to a NAS that
    // did not start.
    void SetUp() override { ASSERT_TRUE(nas.ready()) << nas.problem(); }
    // Gives the new feed's id, or 0 when the add is refused, so callers check for a positive id.
    // Title and address go into the form body as they are: an "&" in either would begin another
    // field.
    int AddFeed(const std::string& title, const std::string& url) {
        const Json::Value reply = nas.Downloads("rss-feed-add", "title=" + title + "&url=" + url);
        return Succeeded(reply) ? reply["id"].asInt() : 0;
    }
    // Both sort fields are sent empty by default, which leaves the feeds in the order they were
    // added. Tests rely on this when they take the first feed as items[0] and the second as
    // items[1].
    Json::Value Feeds(const std::string& sort = "sortby=&orderby=") {
        return nas.Downloads("rss-feed-list", sort);
    }
    // Returns the whole reply rather than just the items, so that a test can also read the error
    // code given for an unknown feed.
    Json::Value Items(int feed) {
        return nas.Downloads("rss-item-list", "feed_id=" + std::to_string(feed));
    }
    HaulbayHarness nas;
};

TEST_F(RssActsTest, AFeedIsReadAFewSecondsAfterItIsAdded) {
    const int id = AddFeed("Films", "http://feeds.example.org/films.rss");
    ASSERT_GT(id, 0);
    // Copied out of the reply, since the reply itself is a temporary that ends with this
    // statement.
    Json::Value feed = Feeds()["items"][0];
    EXPECT_EQ(feed["id"].asInt(), id);
    EXPECT_EQ(feed["title"].asString(), "Films");
    EXPECT_EQ(feed["url"].asString(), "http://feeds.example.org/films.rss");
    // The clock has not moved since the add, so the feed is still waiting for its first read: it
    // is updating, has no read time and lists nothing.
    EXPECT_TRUE(feed["is_updating"].asBool());
    EXPECT_EQ(feed["last_update"].asString(), "");
    EXPECT_EQ(Items(id)["items"].size(), 0u);

    // Three seconds are enough for the first read. The clock starts at 10:00:00, hence the
    // 10:00:03 expected as the read time below.
    nas.Advance(3);
    feed = Feeds()["items"][0];
    EXPECT_FALSE(feed["is_updating"].asBool());
    EXPECT_EQ(feed["last_update"].asString(), "2024/03/04 10:00:03");
    const Json::Value items = Items(id)["items"];
    ASSERT_EQ(items.size(), 12u);
    const Json::Value& item = items[0];
    EXPECT_EQ(item["feed_id"].asInt(), id);
    EXPECT_TRUE(item["id"].isInt());
    EXPECT_FALSE(item["title"].asString().empty());
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with this prefix.
    EXPECT_EQ(item["link"].asString().rfind("http://feeds.example.org/item/", 0), 0u);
    // The torrent address points back at the simulator itself, so adding an item needs no outside
    // host.
    EXPECT_EQ(item["url"].asString().rfind(nas.nas().Url("/sim/torrents/g-"), 0), 0u);
    // The size is display text with a space in it, not a plain number.
    EXPECT_NE(item["size"].asString().find(" "), std::string::npos);
    EXPECT_TRUE(item["age"].isInt64());
    // The newest come first.
    for (Json::ArrayIndex i = 1; i < items.size(); ++i) {
        // Age counts up from an item's date, so newest first means ages that never fall along the
        // list. Equal ages are allowed.
        EXPECT_LE(items[i - 1]["age"].asInt64(), items[i]["age"].asInt64());
    }
}

TEST_F(RssActsTest, ItemsAgeAndNewOnesArriveWithEachRefresh) {
    const int id = AddFeed("Films", "http://feeds.example.org/films.rss");
    nas.Advance(3);
    const Json::Value first = Items(id)["items"];
    // Ten minutes is less than the time between two reads, so the same items must come back, each
    // 600 seconds older.
    nas.Advance(600);
    const Json::Value later = Items(id)["items"];
    ASSERT_EQ(later.size(), first.size());  // not read again yet
    EXPECT_EQ(later[0]["age"].asInt64(), first[0]["age"].asInt64() + 600);
    // The same id in front shows that nothing was put ahead of the old newest item.
    EXPECT_EQ(later[0]["id"], first[0]["id"]);
    // With the three hours the clock stands at 13:10:03, and the feed has been read again on its
    // own, without an update request.
    nas.Advance(3 * 3600);
    const Json::Value grown = Items(id)["items"];
    EXPECT_GT(grown.size(), first.size());
    EXPECT_NE(Feeds()["items"][0]["last_update"].asString(), "2024/03/04 10:00:03");
}

TEST_F(RssActsTest, AnItemsTorrentCanBeAdded) {
    const int id = AddFeed("Series", "https://series.example.net/rss?q=720p");
    // Any wait that covers the first read will do; before it the list would have no item 0.
    nas.Advance(5);
    const Json::Value item = Items(id)["items"][0];
    // Adding takes two steps. torrent-add-url fetches the torrent and answers with a handle and
    // the total size, then torrent-add turns that handle into a task. Both values are escaped
    // because they are placed inside a form body.
    const Json::Value handed =
        nas.Downloads("torrent-add-url", "url=" + Escaped(item["url"].asString()));
    ASSERT_TRUE(Succeeded(handed)) << handed << item;
    // Compared as JSON values, so type and text must both agree: the item's size is written just
    // as the torrent's total size is.
    EXPECT_EQ(handed["total_size"], item["size"]);
    EXPECT_TRUE(Succeeded(
        nas.Downloads("torrent-add", "torrent=" + Escaped(handed["torrent"].asString()))));
}

TEST_F(RssActsTest, AnUnreachableFeedIsNeverRead) {
    const int id = AddFeed("Gone", "http://feeds.gone.invalid/rss");
    // An hour is far beyond the three seconds a reachable feed needs, so an empty read time here
    // is not a matter of waiting longer.
    nas.Advance(3600);
    EXPECT_EQ(Feeds()["items"][0]["last_update"].asString(), "");
    EXPECT_EQ(Items(id)["items"].size(), 0u);
}

TEST_F(RssActsTest, FeedsAreEditedUpdatedAndDeleted) {
    const int a = AddFeed("Alpha", "http://a.example.org/rss");
    const int b = AddFeed("", "http://b.example.org/rss");
    // A feed added without a title takes the host of its address as its title.
    EXPECT_EQ(Feeds()["items"][1]["title"].asString(), "b.example.org");
    nas.Advance(3);
    const std::string before = Items(a)["items"][0]["title"].asString();

    // The title is sent as raw UTF-8 bytes (C3 A9 is one letter) and has to come back unchanged.
    ASSERT_TRUE(Succeeded(nas.Downloads(
        "rss-feed-edit",
        "id=" + std::to_string(a) + "&title=Caf\xC3\xA9&url=http://a.example.org/rss")));
    EXPECT_EQ(Feeds()["items"][0]["title"].asString(), "Caf\xC3\xA9");
    EXPECT_EQ(Items(a)["items"][0]["title"].asString(), before);  // same address, same items
    ASSERT_TRUE(Succeeded(nas.Downloads(
        "rss-feed-edit", "id=" + std::to_string(a) + "&title=Alpha&url=http://c.example.org/rss")));
    EXPECT_TRUE(Feeds()["items"][0]["is_updating"].asBool());  // another address is read anew

    // Feed b was already read at 10:00:03, so only this request can set it updating again.
    ASSERT_TRUE(Succeeded(nas.Downloads("rss-feed-update", "id=" + std::to_string(b))));
    EXPECT_TRUE(Feeds()["items"][1]["is_updating"].asBool());
    nas.Advance(3);
    EXPECT_FALSE(Feeds()["items"][1]["is_updating"].asBool());

    ASSERT_TRUE(Succeeded(nas.Downloads("rss-feed-delete", "id=" + std::to_string(a))));
    ASSERT_EQ(Feeds()["items"].size(), 1u);
    // Deleting the first feed moves the other up to index 0 while its id stays the same. Ids, not
    // positions, identify a feed.
    EXPECT_EQ(Feeds()["items"][0]["id"].asInt(), b);
    EXPECT_EQ(ErrorCode(Items(a)), 5004);
}

// Item ids are spaced per feed: past feed 21474 they no longer fit in 32 bits.
TEST(RssGeneratedFeedsTest, ItemIdsOfLateFeedsStayPositiveAndDistinct) {
    // Feed 21500 starts its item ids above 21500 * 100000 = 2150000000, more than the 2147483647 a
    // signed 32-bit number holds. The fixture's NAS has no generated feeds, so this test
    // configures its own.
    HaulbayHarness nas([](SimConfig& config) { config.generatedFeeds = 21500; });
    ASSERT_TRUE(nas.ready()) << nas.problem();
    const Json::Value items = nas.Downloads("rss-item-list", "feed_id=21500")["items"];
    ASSERT_GT(items.size(), 0u);
    std::set<std::int64_t> ids;
    for (const Json::Value& item : items) {
        // Read as 64 bits because asInt throws for a number outside the range of int.
        const std::int64_t id = item["id"].asInt64();
        // The braces make the product 64 bits wide; multiplied as plain int it would overflow.
        EXPECT_GT(id, std::int64_t{21500} * 100000);
        // The link carries the id too, so a number cut to 32 bits in only one of the two places
        // shows up here.
        EXPECT_NE(item["link"].asString().find(std::to_string(id)), std::string::npos);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), items.size());
}

TEST_F(RssActsTest, TheFeedListIsSortedOnTheNas) {
    // Titles and addresses are chosen so that the order added, the order by address and the order
    // by title all differ. No two sorts below can be mistaken for each other.
    AddFeed("Beta", "http://z.example.org/rss");
    AddFeed("alpha", "http://y.example.org/rss");
    AddFeed("Gamma", "http://x.example.org/rss");
    const auto titles = [this](const std::string& sort) {
        std::vector<std::string> out;
        // The reply needs a name: a range-for over a part of a temporary would walk through a
        // value already destroyed.
        const Json::Value reply = Feeds(sort);
        for (const Json::Value& feed : reply["items"])
            out.push_back(feed["title"].asString());
        return out;
    };
    EXPECT_EQ(titles("sortby=&orderby="), (std::vector<std::string>{"Beta", "alpha", "Gamma"}));
    EXPECT_EQ(titles("sortby=url&orderby=asc"),
              (std::vector<std::string>{"Gamma", "alpha", "Beta"}));
    // Titles compare by byte, not by alphabet. Lower-case "a" (97) ranks above "G" (71) and "B"
    // (66), so "alpha" leads the descending order.
    EXPECT_EQ(titles("sortby=title&orderby=desc"),
              (std::vector<std::string>{"alpha", "Gamma", "Beta"}));
}

struct FeedRefusal {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    const char* act;
    const char* body;
    int errorCode;
};

// GoogleTest finds this through the parameter's namespace and prints the name. Otherwise it would
// dump the struct's bytes, which are mostly pointers that change from run to run.
void PrintTo(const FeedRefusal& c, std::ostream* os) {
    *os << c.name;
}

class RssFeedRefusalTest : public ::testing::TestWithParam<FeedRefusal> {};

// Feed 1 is http://a.example.org/rss.
TEST_P(RssFeedRefusalTest, ChangesNoFeed) {
    HaulbayHarness nas;
    ASSERT_TRUE(nas.ready()) << nas.problem();
    ASSERT_TRUE(Succeeded(nas.Downloads("rss-feed-add", "title=A&url=http://a.example.org/rss")));
    // The clock is not advanced between the two lists, so feed 1 stays in the same state of
    // updating and the replies can be compared whole.
    const Json::Value before = nas.Downloads("rss-feed-list", "");
    // A bad or absent address gives 5003, an id that matches no feed (or none at all) 5004, and an
    // address already in the list 5802.
    EXPECT_EQ(ErrorCode(nas.Downloads(GetParam().act, GetParam().body)), GetParam().errorCode);
    EXPECT_EQ(nas.Downloads("rss-feed-list", ""), before);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bodies, RssFeedRefusalTest, ::testing::Values(
    FeedRefusal{"same_url_twice", "rss-feed-add", "title=B&url=http://a.example.org/rss", 5802},
    FeedRefusal{"no_url", "rss-feed-add", "title=B", 5003},
    FeedRefusal{"not_http", "rss-feed-add", "title=B&url=file:///etc/passwd", 5003},
    FeedRefusal{"space_in_url", "rss-feed-add", "title=B&url=http://a b/rss", 5003},
    FeedRefusal{"no_host", "rss-feed-add", "title=B&url=http:///rss", 5003},
    FeedRefusal{"edit_unknown", "rss-feed-edit", "id=9&title=x&url=http://x.example.org/", 5004},
    FeedRefusal{"edit_bad_url", "rss-feed-edit", "id=1&title=x&url=ftp://x/", 5003},
    FeedRefusal{"delete_unknown", "rss-feed-delete", "id=2", 5004},
    FeedRefusal{"delete_no_id", "rss-feed-delete", "", 5004},
    FeedRefusal{"items_unknown", "rss-item-list", "feed_id=7", 5004}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

// A filter body as the filter manager writes it.
std::string FilterBody(const std::string& id, const std::string& feed, const std::string& name,
                       const std::string& chosen, const std::string& rest) {
    // An empty id leaves the field out, which makes a body for rss-filter-add; with an id the same
    // body serves rss-filter-edit.
    std::string body = id.empty() ? "" : "id=" + id + "&";
    body += "feed_id=" + feed + "&";
    for (const char* quality :
         {"1080i", "1080p", "720p", "DSRip", "DVBRip", "DVDR", "DVDRip", "DVDScr", "HDTV",
          "HR_HDTV", "HR_PDTV", "PDTV", "SatRip", "SVCD", "TVRip", "WebRip"}) {
        // `chosen` needs a comma on both sides of each name, as in ",720p,HDTV,". The search is
        // for the name with its commas, so HDTV becomes true while HR_HDTV, which merely contains
        // it, stays false. Unchosen qualities are sent as false rather than left out.
        body += std::string(quality) +
                (chosen.find(std::string(",") + quality + ",") != std::string::npos ? "=true&"
                                                                                    : "=false&");
    }
    return body + "name=" + name + "&" + rest;
}

// Everything switched off or empty, for use as the last part of FilterBody. It has no closing "&",
// so nothing can be appended to it directly.
const std::string kDefaults =
    "include=&exclude=&tv_series_enabled=false&season_start=0&season_end=0&episode_start=0&"
    "episode_end=0&update_interval_enabled=false&update_interval=0&save_as_enabled=false&save_as=";

TEST_F(RssActsTest, FiltersAreCreatedListedEditedAndRemoved) {
    const int feed = AddFeed("Series", "http://s.example.org/rss");
    ASSERT_TRUE(
        Succeeded(nas.Downloads("rss-filter-add", FilterBody("", "0", "News", "", kDefaults))));
    ASSERT_TRUE(
        Succeeded(nas.Downloads("rss-filter-add", FilterBody("", "0", "News", "", kDefaults))));
    Json::Value list = nas.Downloads("rss-filter-list", "");
    ASSERT_EQ(list["items"].size(), 2u);  // two filters may share a name
    Json::Value filter = list["items"][0];
    EXPECT_EQ(filter["name"].asString(), "News");
    EXPECT_EQ(filter["feed_id"].asInt(), 0);
    // A filter that has not yet looked at a feed shows two dashes instead of a time.
    EXPECT_EQ(filter["last_check"].asString(), "--");
    // Even with nothing filled in, the reply keeps its full shape: include is an array and the
    // three option groups are objects, not null.
    EXPECT_TRUE(filter["include"].isArray());
    EXPECT_EQ(filter["quality"].size(), 16u);
    EXPECT_FALSE(filter["quality"]["720p"].asBool());
    EXPECT_TRUE(filter["tv_series"].isObject());
    EXPECT_TRUE(filter["check_interval"].isObject());
    EXPECT_TRUE(filter["save_as"].isObject());
    const std::string id = filter["id"].asString();

    // Moves the clock to 10:00:03, the time last_check shows straight after the edit without
    // another advance.
    nas.Advance(3);
    ASSERT_TRUE(Succeeded(nas.Downloads(
        "rss-filter-edit",
        FilterBody(id, std::to_string(feed), "Series 720p", ",720p,HDTV,",
                   "include=x264, S01&exclude=&tv_series_enabled=true&season_start=1&season_end=2&"
                   "episode_start=1&episode_end=1&update_interval_enabled=true&update_interval=8&"
                   "save_as_enabled=true&save_as=/Download"))));
    filter = nas.Downloads("rss-filter-list", "")["items"][0];
    EXPECT_EQ(filter["name"].asString(), "Series 720p");
    EXPECT_EQ(filter["feed_id"].asInt(), feed);
    EXPECT_EQ(filter["last_check"].asString(), "2024/03/04 10:00:03");
    // The words are split at commas and lose the blanks around them: "x264, S01" gives two words.
    // An empty field gives an empty list, not a list with one empty word.
    EXPECT_EQ(filter["include"], ParseJson(R"(["x264","S01"])"));
    EXPECT_EQ(filter["exclude"].size(), 0u);
    EXPECT_TRUE(filter["quality"]["720p"].asBool());
    EXPECT_TRUE(filter["quality"]["HDTV"].asBool());
    EXPECT_FALSE(filter["quality"]["1080p"].asBool());
    // The flat form fields come back grouped, and the folder sent as save_as is named download_dir
    // inside its group.
    EXPECT_EQ(filter["tv_series"], ParseJson(R"({"enabled":true,"season_start":1,"season_end":2,
        "episode_start":1,"episode_end":1})"));
    EXPECT_EQ(filter["check_interval"], ParseJson(R"({"enabled":true,"update_interval":8})"));
    EXPECT_EQ(filter["save_as"], ParseJson(R"({"enabled":true,"download_dir":"/Download"})"));

    ASSERT_TRUE(Succeeded(nas.Downloads("rss-filter-delete", "id=" + id)));
    EXPECT_EQ(nas.Downloads("rss-filter-list", "")["items"].size(), 1u);
    EXPECT_EQ(ErrorCode(nas.Downloads("rss-filter-delete", "id=" + id)), 5004);
}

struct FilterRefusal {
    const char* name;
    // Owned text rather than a pointer, because most bodies are put together by FilterBody.
    std::string body;
    int errorCode;
};

void PrintTo(const FilterRefusal& c, std::ostream* os) {
    *os << c.name;
}

class RssFilterRefusalTest : public ::testing::TestWithParam<FilterRefusal> {};

TEST_P(RssFilterRefusalTest, AddsNothing) {
    HaulbayHarness nas;
    ASSERT_TRUE(nas.ready()) << nas.problem();
    // Bad values give 5003, an unknown feed 5004 and an unusable folder 5606. An option's value is
    // checked even when the body does not switch the option on: update_interval=9 is refused that
    // way, while the edit test above has 8 accepted.
    EXPECT_EQ(ErrorCode(nas.Downloads("rss-filter-add", GetParam().body)), GetParam().errorCode);
    EXPECT_EQ(nas.Downloads("rss-filter-list", "")["items"].size(), 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bodies, RssFilterRefusalTest, ::testing::Values(
    FilterRefusal{"no_name", FilterBody("", "0", "", "", kDefaults), 5003},
    FilterRefusal{"unknown_feed", FilterBody("", "4", "A", "", kDefaults), 5004},
    FilterRefusal{"interval_past_a_month", FilterBody("", "0", "A", "", "update_interval=9"), 5003},
    FilterRefusal{"season_backwards", FilterBody("", "0", "A", "",
        "tv_series_enabled=true&season_start=3&season_end=2"), 5003},
    FilterRefusal{"quality_not_a_boolean", "name=A&720p=1", 5003},
    FilterRefusal{"missing_save_folder", FilterBody("", "0", "A", "",
        "save_as_enabled=true&save_as=/Download/None"), 5606},
    FilterRefusal{"save_folder_escapes", FilterBody("", "0", "A", "", "save_as=/Download/../x"), 5606}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST_F(RssActsTest, DeletingAFeedLeavesItsFiltersWithoutOne) {
    const int feed = AddFeed("Series", "http://s.example.org/rss");
    ASSERT_TRUE(Succeeded(
        nas.Downloads("rss-filter-add", FilterBody("", std::to_string(feed), "A", "", kDefaults))));
    ASSERT_TRUE(Succeeded(nas.Downloads("rss-feed-delete", "id=" + std::to_string(feed))));
    // The filter survives its feed and falls back to feed 0, the value a filter without a feed
    // has.
    EXPECT_EQ(nas.Downloads("rss-filter-list", "")["items"][0]["feed_id"].asInt(), 0);
}

// Filters set to download (save-as enabled) turn items that are new to them into tasks. Words
// are taken from what the feed will list: items follow from the feed's address and the clock
// alone, so a second NAS shows beforehand what the first will list.
struct FilterDownloadCase {
    const char* name;
    // Sent as save_as_enabled. When false the filter is stored but makes no tasks, whatever its
    // words match.
    bool enabled;
    bool includeWord;  // the first word of the newest new item, in lower case
    bool excludeWord;  // the same word as written
};

void PrintTo(const FilterDownloadCase& c, std::ostream* os) {
    *os << c.name;
}

class RssFilterDownloadTest : public ::testing::TestWithParam<FilterDownloadCase> {
  protected:
    // The probe and the NAS under test must use the same address and advance by the same steps (3
    // seconds, then kLater), or the predicted titles would not be the ones that appear.
    static constexpr const char* kUrl = "http://films.example.org/rss";
    static constexpr std::int64_t kLater = 8 * 3600;

    static std::string Lowered(std::string text) {
        for (char& c : text) {
            // The cast matters: tolower is undefined for the negative values that a plain char can
            // hold for bytes above 127.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    }
    // The titles of the items that appear between the first read of the feed and kLater on.
    static std::vector<std::string> NewTitles() {
        HaulbayHarness probe;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this function
        // returns a vector.
        EXPECT_TRUE(probe.ready()) << probe.problem();
        probe.Downloads("rss-feed-add", "title=Films&url=" + Escaped(kUrl));
        probe.Advance(3);
        std::set<int> before;
        const Json::Value first = probe.Downloads("rss-item-list", "feed_id=1");
        for (const Json::Value& item : first["items"]) {
            before.insert(item["id"].asInt());
        }
        probe.Advance(kLater);
        std::vector<std::string> titles;
        const Json::Value later = probe.Downloads("rss-item-list", "feed_id=1");
        for (const Json::Value& item : later["items"]) {
            // New items are told apart by id, not title. They are gathered in list order, so the
            // front of the result is the newest.
            if (before.count(item["id"].asInt()) == 0) {
                titles.push_back(item["title"].asString());
            }
        }
        return titles;
    }
};

TEST_P(RssFilterDownloadTest, DownloadsEachMatchingNewItemOnce) {
    const FilterDownloadCase& c = GetParam();
    const std::vector<std::string> fresh = NewTitles();
    // Must stop here when nothing is new, because front() on an empty vector is undefined.
    ASSERT_FALSE(fresh.empty());
    const std::string word = fresh.front().substr(0, fresh.front().find(' '));
    std::vector<std::string> expected;
    for (const std::string& title : fresh) {
        const bool holds = Lowered(title).find(Lowered(word)) != std::string::npos;
        // A word that is not in use sets no condition. With include and exclude both on the same
        // word, a title would have to hold it and not hold it, so nothing is expected.
        if (c.enabled && (!c.includeWord || holds) && (!c.excludeWord || !holds)) {
            expected.push_back(title);
        }
    }

    HaulbayHarness nas;
    ASSERT_TRUE(nas.ready()) << nas.problem();
    ASSERT_TRUE(Succeeded(nas.Downloads("rss-feed-add", "title=Films&url=" + Escaped(kUrl))));
    // The feed is read before the filter exists, so the items of this first read count as already
    // known to it.
    nas.Advance(3);
    // Include gets the word in lower case and exclude gets it as written, yet both must match
    // titles without regard to case.
    const std::string words = std::string("include=") + (c.includeWord ? Lowered(word) : "") +
                              "&exclude=" + (c.excludeWord ? word : "");
    ASSERT_TRUE(Succeeded(
        nas.Downloads("rss-filter-add",
                      FilterBody("", "1", "Films", "",
                                 words +
                                     "&tv_series_enabled=false&update_interval_enabled=false&"
                                     "save_as_enabled=" +
                                     (c.enabled ? "true" : "false") + "&save_as=/Multimedia"))));
    EXPECT_EQ(nas.List()["files"].size(), 0u);  // what the feed had before is not new

    nas.Advance(kLater);
    const Json::Value tasks = nas.List()["files"];
    ASSERT_EQ(tasks.size(), expected.size()) << tasks;
    for (const Json::Value& task : tasks) {
        const std::string name = task["name"].asString();
        // A task's name may go on after the item's title, so the title only has to be its
        // beginning.
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&name](const std::string& t) {
            return name.rfind(t, 0) == 0;
        })) << name;
        const std::string id = task["id"].asString();
        EXPECT_EQ(nas.Downloads("torrent-info", "id=" + id)["download_dir"].asString(),
                  "/Multimedia");
        // Removing while looping is fine because `tasks` is a copy of the list reply, not a view
        // of the NAS.
        ASSERT_TRUE(Succeeded(nas.Downloads("torrent-remove", "id=" + id + "&mode=1")));
    }
    // A removed task stays removed: the filter has seen its item.
    nas.Advance(1);
    EXPECT_EQ(nas.List()["files"].size(), 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Filters, RssFilterDownloadTest, ::testing::Values(
    FilterDownloadCase{"every_new_item", true, false, false},
    FilterDownloadCase{"include_word_in_any_case", true, true, false},
    FilterDownloadCase{"exclude_word", true, false, true},
    FilterDownloadCase{"include_and_exclude_the_same", true, true, true},
    FilterDownloadCase{"not_set_to_download", false, false, false}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

}  // namespace
}  // namespace tandrel::sim::testing
