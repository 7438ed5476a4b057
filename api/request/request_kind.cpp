/*
 * Holds the constant table that describes how each request kind is carried out, and the lookups
 * into it. FindKind turns a kind number into its row; the row's acts name the script, method,
 * encoding and body source, and CgiPath turns the script into a URL path. Nothing here sends
 * anything or changes at run time, so the lookups need no lock.
 */
#include "api/request/request_kind.h"

namespace tandrel {
namespace {

using K = RequestKind;
using S = CgiScript;
using M = HttpMethod;
using E = WireEncoding;
using B = BodySource;

// Shorthand for the POST rows. The fixed text is given only together with B::Fixed; for other
// sources it stays nullptr.
constexpr ActInfo Post(const char* act, S script, E enc, B source, const char* fixed = nullptr) {
    return ActInfo{act, script, M::Post, enc, source, fixed};
}

// Wraps a single act as a row. The two unused slots hold default ActInfo values whose act is
// nullptr but whose script and method look valid, so readers must stop at actCount.
constexpr KindInfo One(K kind, ActInfo act) {
    return KindInfo{kind, {act, {}, {}}, 1};
}

// The array's size is deduced from its rows, which must therefore all be KindInfo; a new kind
// needs just its enumerator and a row. PrefBundle is written out because it has three acts, two of
// which GetPref and SearchSiteList also offer singly. One act can serve several kinds: both
// TorrentInfo kinds post "torrent-info" and differ only in where the id comes from. Acts that
// carry user text are mostly marked Utf8, so check the encoding when copying a row.
constexpr std::array kKinds = {
    One(K::Login, Post("login", S::Login, E::Ansi, B::LoginForm)),
    One(K::AppInfoInstalled,
        Post("app-info-installed", S::Appman, E::Ansi, B::Fixed, "pkg-name=haulbay")),
    One(K::ChkAppAccessible,
        Post("chk-app-accessible", S::Privilege, E::Ansi, B::Fixed, "app=haulbay")),
    One(K::Logout, ActInfo{"logout", S::Login, M::Get, E::Ansi, B::None, nullptr}),
    One(K::TorrentList,
        ActInfo{"torrent-list", S::Btdlm, M::Get, E::Utf8, B::TaskListQuery, nullptr}),
    One(K::GetPref, Post("get-pref", S::Btdlm, E::Ansi, B::Empty)),
    KindInfo{K::PrefBundle,
             {Post("get-pref", S::Btdlm, E::Ansi, B::Empty),
              Post("torrent-scheduler-get", S::Btdlm, E::Ansi, B::Empty),
              Post("torrent-search-site-list", S::Btsearch, E::Ansi, B::Empty)},
             3},
    One(K::SetPref, Post("set-pref", S::Btdlm, E::Utf8, B::Parameter)),
    One(K::SchedulerSet, Post("torrent-scheduler-set", S::Btdlm, E::Ansi, B::Parameter)),
    One(K::SearchSiteList, Post("torrent-search-site-list", S::Btsearch, E::Ansi, B::Empty)),
    One(K::SearchSiteEnable,
        Post("torrent-search-site-enable", S::Btsearch, E::Utf8, B::Parameter)),
    One(K::TorrentQueue, Post("torrent-queue", S::Btdlm, E::Ansi, B::Parameter)),
    One(K::TorrentStop, Post("torrent-stop", S::Btdlm, E::Ansi, B::Parameter)),
    One(K::TorrentStart, Post("torrent-start", S::Btdlm, E::Ansi, B::Parameter)),
    One(K::TorrentInfoByNumber, Post("torrent-info", S::Btdlm, E::Ansi, B::IdFromTaskNumber)),
    One(K::TorrentInfoByText, Post("torrent-info", S::Btdlm, E::Ansi, B::IdFromParameter)),
    One(K::TorrentSet, Post("torrent-set", S::Btdlm, E::Ansi, B::Parameter)),
    One(K::SearchIndex, Post("torrent-search-index", S::Btsearch, E::Ansi, B::Empty)),
    One(K::SearchRequest,
        Post("torrent-search-request", S::Btsearch, E::Utf8, B::SearchKeywordEscaped)),
    One(K::SearchResponse,
        Post("torrent-search-response", S::Btsearch, E::Utf8, B::SearchResponseQuery)),
    One(K::SearchCategory,
        Post("torrent-search-category", S::Btsearch, E::Utf8, B::SearchKeyOfEntry)),
    One(K::SearchDelete,
        Post("torrent-search-delete", S::Btsearch, E::Utf8, B::SearchKeywordEscaped)),
    One(K::TorrentUpload,
        ActInfo{"torrent-upload", S::Upload, M::Multipart, E::Ansi, B::None, nullptr}),
    One(K::TorrentAdd, Post("torrent-add", S::Btdlm, E::Utf8, B::Parameter)),
    One(K::TorrentAddUrl, Post("torrent-add-url", S::Btdlm, E::Ansi, B::UrlFromParameter)),
    One(K::TorrentRemove, Post("torrent-remove", S::Btdlm, E::Ansi, B::Parameter)),
    One(K::GetTree,
        ActInfo{"get_tree", S::FileExplorer, M::Get, E::Utf8, B::FolderNodeQuery, nullptr}),
    One(K::CreateDir, Post("createdir", S::FileExplorer, E::Utf8, B::Parameter)),
    One(K::RssFeedList, Post("rss-feed-list", S::Btdlm, E::Ansi, B::RssFeedSort)),
    One(K::RssFeedAdd, Post("rss-feed-add", S::Btdlm, E::Utf8, B::Parameter)),
    One(K::RssFeedEdit, Post("rss-feed-edit", S::Btdlm, E::Utf8, B::Parameter)),
    One(K::RssFeedDelete, Post("rss-feed-delete", S::Btdlm, E::Ansi, B::Parameter)),
    One(K::RssItemList, Post("rss-item-list", S::Btdlm, E::Ansi, B::FeedIdFromParameter)),
    One(K::RssFilterList, Post("rss-filter-list", S::Btdlm, E::Ansi, B::Empty)),
    One(K::RssFilterDelete, Post("rss-filter-delete", S::Btdlm, E::Ansi, B::RssFilterId)),
    One(K::RssFilterAdd, Post("rss-filter-add", S::Btdlm, E::Utf8, B::Parameter)),
    One(K::RssFilterEdit, Post("rss-filter-edit", S::Btdlm, E::Utf8, B::Parameter)),
    One(K::DownloadAdd, Post("download-add", S::Btdlm, E::Utf8, B::Parameter)),
    One(K::DownloadStop, Post("download-stop", S::Btdlm, E::Ansi, B::Parameter)),
    One(K::DownloadStart, Post("download-start", S::Btdlm, E::Ansi, B::Parameter)),
    One(K::DownloadDelete, Post("download-delete", S::Btdlm, E::Ansi, B::Parameter)),
};

}  // namespace

// Takes a plain int, so a number that is no RequestKind can be looked up too and simply finds no
// row. The result points into the static table: it stays valid for the whole run and must not be
// freed. Rows are compared one by one, so their order does not matter, but a second row for the
// same kind would never be found.
const KindInfo* FindKind(int kind) {
    for (const KindInfo& info : kKinds) {
        if (static_cast<int>(info.kind) == kind) return &info;
    }
    return nullptr;
}

// Gives the path from the server root, without host or query. The switch has no default, so
// compilers that check enum switches can point out a script added without a path.
const char* CgiPath(CgiScript script) {
    switch (script) {
        case S::Login:
            return "/portal/apis/login.cgi";
        case S::Appman:
            return "/portal/apis/bazaro/appman.cgi";
        case S::Privilege:
            return "/portal/apis/bazaro/privilege.cgi";
        case S::Btdlm:
            return "/apps/haulbay/btdlm.cgi";
        case S::Btsearch:
            return "/apps/haulbay/btsearch.cgi";
        case S::Upload:
            return "/apps/haulbay/upload.cgi";
        case S::FileExplorer:
            return "/portal/apis/fileExplorer/fileExplorer.cgi";
    }
    // Reached only with a value that is none of the enumerators; the caller then gets an empty
    // path, not nullptr.
    return "";
}

}  // namespace tandrel
