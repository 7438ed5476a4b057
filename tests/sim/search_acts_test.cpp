// Torrent searches over loopback: the sites, searches that gather results while the NAS's clock
// runs, the index with its change counter, and filtered and sorted responses.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/sim/haulbay_harness.h"

namespace tandrel::sim::testing {
namespace {

// Drives the search acts on a simulated NAS whose clock moves only when a test advances it. A
// request starts a search, results gather as the clock runs, and the index reports the total, the
// finished state and a counter that grows with changes. Once Finish has run the clock far enough,
// Respond fetches the results, optionally filtered and sorted. Searches are addressed by their
// keyword, not by their id. Each test gets a fresh NAS, so the first search it starts is item 0 of
// the index.
class SearchActsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(nas.ready()) << nas.problem(); }
    Json::Value Index() { return nas.Search("torrent-search-index", ""); }
    // Puts the keyword into the body as given. The default for rest asks for every result in the
    // NAS's own order.
    Json::Value Respond(const std::string& query, const std::string& rest = "filter=&category=") {
        return nas.Search("torrent-search-response", "query=" + query + "&" + rest);
    }
    // Runs the clock until the search is done.
    void Finish() {
        // Watches the first search only and gives up after 60 simulated seconds, so a search that
        // never ends cannot hang the test.
        for (int i = 0; i < 60 && !Index()["items"][0]["finish"].asBool(); ++i)
            nas.Advance(1);
    }
    HaulbayHarness nas;
};

TEST_F(SearchActsTest, SitesAreListedAndOneStaysEnabled) {
    Json::Value sites = nas.Search("torrent-search-site-list", "")["items"];
    ASSERT_GE(sites.size(), 3u);
    for (const Json::Value& site : sites) {
        EXPECT_TRUE(site["enable"].isBool());
        EXPECT_FALSE(site["name"].asString().empty());
        EXPECT_EQ(site["url"].asString().rfind("http://", 0), 0u);
        EXPECT_TRUE(site["version"].isString());
    }
    std::vector<std::string> enabled;
    for (const Json::Value& site : sites) {
        if (site["enable"].asBool()) enabled.push_back(site["name"].asString());
    }
    // Switches off all enabled sites but the last. Writing i + 1 < size avoids size() - 1, which
    // would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < enabled.size(); ++i) {
        EXPECT_TRUE(Succeeded(
            nas.Search("torrent-search-site-enable", "name=" + enabled[i] + "&enable=false")));
    }
    // The only site still enabled cannot be switched off.
    EXPECT_EQ(ErrorCode(nas.Search("torrent-search-site-enable",
                                   "name=" + enabled.back() + "&enable=false")),
              5901);
    EXPECT_EQ(ErrorCode(nas.Search("torrent-search-site-enable", "name=Nope&enable=true")), 5004);
    // "1" is not accepted as a boolean. The count below also shows that the refused request did
    // not switch the site back on.
    EXPECT_EQ(
        ErrorCode(nas.Search("torrent-search-site-enable", "name=" + enabled[0] + "&enable=1")),
        5003);
    sites = nas.Search("torrent-search-site-list", "")["items"];
    EXPECT_EQ(std::count_if(sites.begin(), sites.end(),
                            [](const Json::Value& s) { return s["enable"].asBool(); }),
              1);
}

TEST_F(SearchActsTest, ResultsGatherOverSecondsAndTheIndexCountsChanges) {
    // The counter's first value is not assumed to be zero; the test only looks at how it grows.
    const std::int64_t start = Index()["change_count"].asInt64();
    const Json::Value started = nas.Search("torrent-search-request", "query=lakeside%20concert");
    ASSERT_TRUE(Succeeded(started)) << started;
    EXPECT_TRUE(started["search_id"].isInt());

    Json::Value index = Index();
    ASSERT_EQ(index["items"].size(), 1u);
    EXPECT_GT(index["change_count"].asInt64(), start);
    EXPECT_EQ(index["items"][0]["query"].asString(), "lakeside concert");
    EXPECT_EQ(index["items"][0]["search_id"], started["search_id"]);
    EXPECT_EQ(index["items"][0]["total"].asInt(), 0);
    EXPECT_FALSE(index["items"][0]["finish"].asBool());
    // Nothing moves while the clock stands.
    EXPECT_EQ(Index(), index);

    std::vector<int> totals;
    // One sample of the total for each simulated second, for at most 30 seconds.
    for (int second = 0; second < 30 && !Index()["items"][0]["finish"].asBool(); ++second) {
        nas.Advance(1);
        totals.push_back(Index()["items"][0]["total"].asInt());
    }
    ASSERT_TRUE(Index()["items"][0]["finish"].asBool());
    EXPECT_GE(totals.size(), 3u) << "a search takes several seconds";
    // The total may stand still for a second but never falls, and the next line requires that it
    // rose between the first and the last sample.
    EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
    EXPECT_LT(totals.front(), totals.back());
    EXPECT_GT(Index()["change_count"].asInt64(), index["change_count"].asInt64());
    // Once the search is finished, time alone no longer moves the counter, so an equal counter
    // means there is nothing new to read.
    const std::int64_t settled = Index()["change_count"].asInt64();
    nas.Advance(10);
    EXPECT_EQ(Index()["change_count"].asInt64(), settled);
}

TEST_F(SearchActsTest, ResultsHighlightTheKeywordAndPointAtTorrents) {
    // The keyword is two words, the second a single character of three UTF-8 bytes. Each word must
    // get bold tags of its own in the titles.
    ASSERT_TRUE(Succeeded(nas.Search("torrent-search-request", "query=Harbor%20%E6%B5%B7")));
    Finish();
    // The response names the keyword as the index reported it, unescaped.
    const Json::Value reply = Respond("Harbor \xE6\xB5\xB7");
    ASSERT_TRUE(Succeeded(reply)) << reply;
    EXPECT_TRUE(reply["finish"].asBool());
    ASSERT_GT(reply["items"].size(), 0u);
    // With no filter the response holds exactly as many results as the index counted.
    EXPECT_EQ(reply["items"].size(), Index()["items"][0]["total"].asUInt());
    for (const Json::Value& result : reply["items"]) {
        EXPECT_NE(result["title"].asString().find("<b>Harbor</b> <b>\xE6\xB5\xB7</b>"),
                  std::string::npos)
            << result["title"];
        EXPECT_FALSE(result["category"].asString().empty());
        EXPECT_TRUE(result["seeds"].isInt());
        EXPECT_TRUE(result["peers"].isInt());
        EXPECT_TRUE(result["age"].isInt64());
        // 40 characters are the length of a SHA-1 hash in hexadecimal.
        EXPECT_EQ(result["hash"].asString().size(), 40u);
        EXPECT_EQ(result["date"].asString().size(), 10u);
        EXPECT_EQ(result["link"].asString().rfind("http://", 0), 0u);
    }
    const Json::Value& first = reply["items"][0];
    // A result's torrent address can be handed to the download side as it is, and both sides must
    // report the same size.
    const Json::Value handed =
        nas.Downloads("torrent-add-url", "url=" + Escaped(first["torrent"].asString()));
    ASSERT_TRUE(Succeeded(handed)) << handed;
    EXPECT_EQ(handed["total_size"], first["size"]);
}

TEST_F(SearchActsTest, ResponsesAreFilteredAndSorted) {
    ASSERT_TRUE(Succeeded(nas.Search("torrent-search-request", "query=river")));
    Finish();
    const Json::Value all = Respond("river")["items"];
    ASSERT_GT(all.size(), 3u);

    // Taken from a real result, so the narrowed list cannot rightly be empty.
    const std::string category = all[0]["category"].asString();
    const Json::Value narrowed = Respond("river", "filter=&category=" + category)["items"];
    EXPECT_GT(narrowed.size(), 0u);
    for (const Json::Value& result : narrowed)
        EXPECT_EQ(result["category"].asString(), category);

    const Json::Value categories = nas.Search("torrent-search-category", "query=river")["items"];
    EXPECT_NE(std::find(categories.begin(), categories.end(), Json::Value(category)),
              categories.end());
    EXPECT_TRUE(std::is_sorted(
        categories.begin(), categories.end(),
        [](const Json::Value& a, const Json::Value& b) { return a.asString() < b.asString(); }));

    // The filter matches the title without its bold tags, in any case.
    const Json::Value filtered = Respond("river", "filter=%3Cb%3Eriver&category=")["items"];
    EXPECT_EQ(filtered.size(), 0u);
    // Every title holds the keyword, so the same word in capitals must keep all results.
    EXPECT_EQ(Respond("river", "filter=RIVER&category=")["items"].size(), all.size());

    const Json::Value bySeeds =
        Respond("river", "filter=&category=&sort=seeds&order=desc")["items"];
    // Sorting must not drop or add results; neighbours with equal seeds are fine.
    ASSERT_EQ(bySeeds.size(), all.size());
    for (Json::ArrayIndex i = 1; i < bySeeds.size(); ++i) {
        EXPECT_GE(bySeeds[i - 1]["seeds"].asInt(), bySeeds[i]["seeds"].asInt());
    }
    const Json::Value byAge = Respond("river", "filter=&category=&sort=age&order=asc")["items"];
    for (Json::ArrayIndex i = 1; i < byAge.size(); ++i) {
        EXPECT_LE(byAge[i - 1]["age"].asInt64(), byAge[i]["age"].asInt64());
    }
}

TEST_F(SearchActsTest, SearchesAreDeletedByKeyword) {
    // %26 is an ampersand, so the keyword is "a&b"; sent bare, it would end the field after "a".
    ASSERT_TRUE(Succeeded(nas.Search("torrent-search-request", "query=a%26b")));
    ASSERT_TRUE(Succeeded(nas.Search("torrent-search-request", "query=second")));
    // The same keyword again is the same search.
    const Json::Value again = nas.Search("torrent-search-request", "query=second");
    // The second keyword is item 1, as the index lists searches in the order they were started.
    EXPECT_EQ(again["search_id"], Index()["items"][1]["search_id"]);
    EXPECT_EQ(Index()["items"].size(), 2u);
    const std::int64_t before = Index()["change_count"].asInt64();
    ASSERT_TRUE(Succeeded(nas.Search("torrent-search-delete", "query=a%26b")));
    EXPECT_EQ(Index()["items"].size(), 1u);
    // Deleting counts as a change too, so a client that watches the counter notices it.
    EXPECT_GT(Index()["change_count"].asInt64(), before);
    EXPECT_EQ(ErrorCode(nas.Search("torrent-search-delete", "query=a%26b")), 5004);
    EXPECT_EQ(ErrorCode(Respond("a&b")), 5004);
    EXPECT_EQ(ErrorCode(nas.Search("torrent-search-category", "query=nothing")), 5004);
}

TEST_F(SearchActsTest, EmptyAndOverlongKeywordsAreRefused) {
    EXPECT_EQ(ErrorCode(nas.Search("torrent-search-request", "query=")), 5003);
    // A keyword of spaces alone is treated like an empty one.
    EXPECT_EQ(ErrorCode(nas.Search("torrent-search-request", "query=%20%20")), 5003);
    EXPECT_EQ(ErrorCode(nas.Search("torrent-search-request", "")), 5003);
    EXPECT_EQ(ErrorCode(nas.Search("torrent-search-request", "query=" + std::string(257, 'k'))),
              5003);
    // None of the refused requests leaves a search behind.
    EXPECT_EQ(Index()["items"].size(), 0u);
}

TEST_F(SearchActsTest, ASearchUsesTheSitesEnabledWhenItStarts) {
    const Json::Value sites = nas.Search("torrent-search-site-list", "")["items"];
    std::vector<std::string> names;
    for (const Json::Value& site : sites) {
        if (site["enable"].asBool()) names.push_back(site["name"].asString());
    }
    ASSERT_GE(names.size(), 2u);
    // Starts at 1 so that the first site stays enabled; the NAS refuses to switch off the last
    // one.
    for (std::size_t i = 1; i < names.size(); ++i) {
        ASSERT_TRUE(Succeeded(
            nas.Search("torrent-search-site-enable", "name=" + names[i] + "&enable=false")));
    }
    // The sites have to be switched off before this request, because the search keeps to those
    // enabled at its start.
    ASSERT_TRUE(Succeeded(nas.Search("torrent-search-request", "query=orchard")));
    Finish();
    const Json::Value reply = Respond("orchard");
    for (const Json::Value& result : reply["items"]) {
        EXPECT_EQ(result["site"].asString(), names[0]);
    }
}

}  // namespace
}  // namespace tandrel::sim::testing
