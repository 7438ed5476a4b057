/*
 * Pins the exact URL and body that ComposeAct builds by comparing them with literal strings. A
 * table of cases feeds one parameterized test, which sets up a logged-in session, puts kind and
 * arguments into an ApiRequest and composes the first act that FindKind gives for the kind. Two
 * further tests check which numbers the kind table holds and that the scheme follows the
 * connection entry.
 */
#include "api/request/act_composer.h"

#include <gtest/gtest.h>

#include <functional>

#include "api/session/nas_session.h"

namespace tandrel {
namespace {

using K = RequestKind;

constexpr const char* kBtdlm = "http://nas.lan:8080/apps/haulbay/btdlm.cgi?act=";
constexpr const char* kBtsearch = "http://nas.lan:8080/apps/haulbay/btsearch.cgi?act=";

// The sid comes right after the act, so a case appends its own query text to this result, as
// torrent-list does with "&filter=&sortby=position&orderby=asc". S1D has to stay equal to the id
// the test passes to MarkLoggedIn.
std::string Btdlm(const std::string& act) {
    return kBtdlm + act + "&sid=S1D";
}
std::string Btsearch(const std::string& act) {
    return kBtsearch + act + "&sid=S1D";
}

// args must hold the alternative that kind takes, or the test stops before composing. An empty
// body is an expectation too: get_tree, for example, carries its node in the URL and must leave
// the body empty. name becomes the suffix of the test name, so it must be unique and free of
// spaces.
struct ComposeCase {
    const char* name;
    K kind;
    RequestArgs args;
    std::string url;
    std::string body;
};

class ComposeActTest : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeActTest, ComposesUrlAndBody) {
    const ComposeCase& c = GetParam();
    NasSession session;
    // The login case turns these into account=j%F6rg and password=p%E4ss+w%26rd: each umlaut
    // becomes one byte instead of a UTF-8 pair, the space a plus and the ampersand %26. Search
    // text differs, with %20 for a space and raw UTF-8 bytes for an accented letter.
    session.SetConnection({u"nas.lan", u"j\u00f6rg", u"p\u00e4ss w&rd", u"8080", false, {}});
    // The session holds an id even for the login case, whose expected URL still has no sid.
    session.MarkLoggedIn(u"S1D", false);
    ASSERT_TRUE(ArgsFit(c.kind, c.args));
    ApiRequest request(session, c.kind, c.args);
    // A kind used in a case must be in the table, because FindKind gives null for other numbers.
    // Only the first act is composed, which is the whole request for kinds with a single act.
    const ComposedAct composed = ComposeAct(request, FindKind(static_cast<int>(c.kind))->acts[0]);
    EXPECT_EQ(composed.url, c.url);
    EXPECT_EQ(composed.body, c.body);
}

// What happens to the text depends on the kind. TorrentRemove sends "id=3&mode=1" unchanged,
// TorrentInfoByText puts "id=" before a bare "17", and TorrentAddUrl also escapes its value but
// keeps the equals sign, so "&dn=a b" ends up as "%26dn=a%20b". The encoding differs as well:
// U+00E9 becomes the bytes C3 A9 for SetPref but the single byte E9 for SchedulerSet and
// DownloadDelete.
RequestArgs Param(const std::u16string& text) {
    return args::Text{text};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, ComposeActTest, ::testing::Values(
    ComposeCase{"login", K::Login, {},
        "http://nas.lan:8080/portal/apis/login.cgi?act=login", "account=j%F6rg&password=p%E4ss+w%26rd"},
    ComposeCase{"app_info", K::AppInfoInstalled, {},
        "http://nas.lan:8080/portal/apis/bazaro/appman.cgi?act=app-info-installed&sid=S1D", "pkg-name=haulbay"},
    ComposeCase{"chk_app", K::ChkAppAccessible, {},
        "http://nas.lan:8080/portal/apis/bazaro/privilege.cgi?act=chk-app-accessible&sid=S1D", "app=haulbay"},
    ComposeCase{"logout", K::Logout, {},
        "http://nas.lan:8080/portal/apis/login.cgi?act=logout&sid=S1D", ""},
    ComposeCase{"task_list_defaults", K::TorrentList, args::TaskList{},
        Btdlm("torrent-list") + "&filter=&sortby=position&orderby=asc", ""},
    ComposeCase{"task_list_utf8_filter", K::TorrentList,
        args::TaskList{u"\u4e2d a&b", u"name", u"desc"},
        Btdlm("torrent-list") + "&filter=\xE4\xB8\xAD%20a%26b&sortby=name&orderby=desc", ""},
    ComposeCase{"get_pref", K::GetPref, {}, Btdlm("get-pref"), ""},
    ComposeCase{"set_pref_utf8", K::SetPref, Param(u"dir=\u00e9"), Btdlm("set-pref"), "dir=\xC3\xA9"},
    ComposeCase{"scheduler_set_ansi", K::SchedulerSet, Param(u"x=\u00e9"), Btdlm("torrent-scheduler-set"), "x=\xE9"},
    ComposeCase{"site_enable_utf8", K::SearchSiteEnable, Param(u"n=\u00e9"), Btsearch("torrent-search-site-enable"), "n=\xC3\xA9"},
    ComposeCase{"queue", K::TorrentQueue, Param(u"id=4,9&dir=up"), Btdlm("torrent-queue"), "id=4,9&dir=up"},
    ComposeCase{"info_by_number", K::TorrentInfoByNumber,
        args::TaskDetails{42}, Btdlm("torrent-info"), "id=42"},
    ComposeCase{"info_by_text", K::TorrentInfoByText, Param(u"17"), Btdlm("torrent-info"), "id=17"},
    ComposeCase{"search_request_escaped", K::SearchRequest,
        args::Search{u"a b&\u00e9"}, Btsearch("torrent-search-request"), "query=a%20b%26\xC3\xA9"},
    ComposeCase{"search_response_without_sort", K::SearchResponse,
        args::SearchResults{u"x y&z", u"f&g", u"TV & Movies", {}, {}},
        Btsearch("torrent-search-response"), "query=x%20y%26z&filter=f%26g&category=TV%20%26%20Movies"},
    ComposeCase{"search_response_with_sort", K::SearchResponse,
        args::SearchResults{u"x", {}, {}, u"size", u"desc"},
        Btsearch("torrent-search-response"), "query=x&filter=&category=&sort=size&order=desc"},
    ComposeCase{"search_response_half_sort_left_out", K::SearchResponse,
        args::SearchResults{u"x", {}, {}, u"size", {}},
        Btsearch("torrent-search-response"), "query=x&filter=&category="},
    ComposeCase{"search_category_escaped", K::SearchCategory,
        args::Search{u"a+b \u00e9"}, Btsearch("torrent-search-category"), "query=a%2Bb%20\xC3\xA9"},
    ComposeCase{"search_delete_escaped", K::SearchDelete,
        args::Search{u"x y"}, Btsearch("torrent-search-delete"), "query=x%20y"},
    ComposeCase{"torrent_add_utf8", K::TorrentAdd, Param(u"download_dir=/\u00e9"), Btdlm("torrent-add"), "download_dir=/\xC3\xA9"},
    ComposeCase{"add_url_escaped", K::TorrentAddUrl, Param(u"magnet:?xt=urn:btih:AB&dn=a b"),
        Btdlm("torrent-add-url"), "url=magnet%3A%3Fxt=urn%3Abtih%3AAB%26dn=a%20b"},
    ComposeCase{"remove", K::TorrentRemove, Param(u"id=3&mode=1"), Btdlm("torrent-remove"), "id=3&mode=1"},
    ComposeCase{"get_tree", K::GetTree, args::FolderNode{u"/Public/\u00e9 x"},
        "http://nas.lan:8080/portal/apis/fileExplorer/fileExplorer.cgi?act=get_tree&sid=S1D&node=%2FPublic%2F\xC3\xA9%20x", ""},
    ComposeCase{"createdir", K::CreateDir, Param(u"name=\u00e9"),
        "http://nas.lan:8080/portal/apis/fileExplorer/fileExplorer.cgi?act=createdir&sid=S1D", "name=\xC3\xA9"},
    ComposeCase{"feed_list", K::RssFeedList, args::FeedList{u"title", u"asc"},
        Btdlm("rss-feed-list"), "sortby=title&orderby=asc"},
    ComposeCase{"feed_list_unsorted", K::RssFeedList, args::FeedList{}, Btdlm("rss-feed-list"), "sortby=&orderby="},
    ComposeCase{"item_list", K::RssItemList, Param(u"7"), Btdlm("rss-item-list"), "feed_id=7"},
    ComposeCase{"filter_list", K::RssFilterList, {}, Btdlm("rss-filter-list"), ""},
    ComposeCase{"filter_delete", K::RssFilterDelete, args::FilterId{12},
        Btdlm("rss-filter-delete"), "id=12"},
    ComposeCase{"download_add_utf8", K::DownloadAdd, Param(u"url=x&dir=\u00e9"), Btdlm("download-add"), "url=x&dir=\xC3\xA9"},
    ComposeCase{"download_delete_ansi", K::DownloadDelete, Param(u"id=\u00e9"), Btdlm("download-delete"), "id=\xE9"},
    ComposeCase{"upload_url", K::TorrentUpload, args::Upload{},
        "http://nas.lan:8080/apps/haulbay/upload.cgi?act=torrent-upload&sid=S1D", ""}),
    [](const auto& testInfo) { return testInfo.param.name; });
// clang-format on

TEST(RequestKindTableTest, CoversEveryKindButTheUnusedNumbers) {
    // Runs from 0 to 45 so that both edges are probed: 0, 44 and 45 must give null just like the
    // gaps at 6 and 29.
    for (int kind = 0; kind <= 45; ++kind) {
        const bool used = kind >= 1 && kind <= 43 && kind != 6 && kind != 29;
        EXPECT_EQ(FindKind(kind) != nullptr, used) << kind;
    }
    const KindInfo* bundle = FindKind(static_cast<int>(K::PrefBundle));
    // Has to be an ASSERT, since the next lines index acts[1] and acts[2].
    ASSERT_EQ(bundle->actCount, 3u);
    EXPECT_STREQ(bundle->acts[1].act, "torrent-scheduler-get");
    EXPECT_EQ(bundle->acts[2].script, CgiScript::Btsearch);
}

TEST(ComposeActHttpsTest, SchemeFollowsTheEntry) {
    NasSession session;
    // The fifth value selects https. The port is written into the URL even though 443 is the
    // default for that scheme.
    session.SetConnection({u"10.0.0.2", u"a", u"b", u"443", true, {}});
    ApiRequest request(session, K::Login);
    // No login was marked on this session, and the login URL needs none.
    EXPECT_EQ(ComposeAct(request, FindKind(1)->acts[0]).url,
              "https://10.0.0.2:443/portal/apis/login.cgi?act=login");
    EXPECT_TRUE(request.transfer->isHttps);
}

}  // namespace
}  // namespace tandrel
