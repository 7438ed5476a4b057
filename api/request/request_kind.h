#pragma once
// The table of request kinds: for each kind the act(s) it performs, where, how the body is made
// and encoded.

#include <array>
#include <cstddef>

namespace tandrel {

enum class RequestKind : int {
    Login = 1,
    AppInfoInstalled = 2,
    ChkAppAccessible = 3,
    Logout = 4,
    TorrentList = 5,
    GetPref = 7,
    PrefBundle = 8,
    SetPref = 9,
    SchedulerSet = 10,
    SearchSiteList = 11,
    SearchSiteEnable = 12,
    TorrentQueue = 13,
    TorrentStop = 14,
    TorrentStart = 15,
    TorrentInfoByNumber = 16,
    TorrentInfoByText = 17,
    TorrentSet = 18,
    SearchIndex = 19,
    SearchRequest = 20,
    SearchResponse = 21,
    SearchCategory = 22,
    SearchDelete = 23,
    TorrentUpload = 24,
    TorrentAdd = 25,
    TorrentAddUrl = 26,
    TorrentRemove = 27,
    GetTree = 28,
    CreateDir = 30,
    RssFeedList = 31,
    RssFeedAdd = 32,
    RssFeedEdit = 33,
    RssFeedDelete = 34,
    RssItemList = 35,
    RssFilterList = 36,
    RssFilterDelete = 37,
    RssFilterAdd = 38,
    RssFilterEdit = 39,
    DownloadAdd = 40,
    DownloadStop = 41,
    DownloadStart = 42,
    DownloadDelete = 43,
};

enum class CgiScript { Login, Appman, Privilege, Btdlm, Btsearch, Upload, FileExplorer };

enum class HttpMethod { Get, Post, Multipart };

// 8-bit form of the body (POST) or of the whole URL (GET acts with user text in the query).
enum class WireEncoding { Ansi, Utf8 };

// Where the body or query of an act comes from.
enum class BodySource {
    None,                  // GET without parameters, or the multipart upload
    Empty,                 // POST with an empty body
    Fixed,                 // the act's fixed text
    LoginForm,             // "account=%s&password=%s", both FormEncode'd
    Parameter,             // the request parameter as the window composed it
    IdFromTaskNumber,      // "id=%d" with the details task number
    IdFromParameter,       // "id=%s" with the request parameter
    UrlFromParameter,      // "url=%s" with the request parameter escaped
    FeedIdFromParameter,   // "feed_id=%s" with the request parameter
    RssFeedSort,           // "sortby=%s&orderby=%s" with the feed-list sort
    RssFilterId,           // "id=%d" with the RSS filter number
    SearchKeywordEscaped,  // "query=%s" with the escaped search keyword
    SearchKeyOfEntry,      // "query=%s" with the request's search key, unescaped
    SearchResponseQuery,   // query, filter, category, and sort/order when both are set
    TaskListQuery,         // GET query "filter=%s&sortby=%s&orderby=%s"
    FolderNodeQuery,       // GET query "node=%s" with the node escaped
};

struct ActInfo {
    const char* act = nullptr;
    CgiScript script = CgiScript::Btdlm;
    HttpMethod method = HttpMethod::Post;
    WireEncoding encoding = WireEncoding::Ansi;
    BodySource source = BodySource::Empty;
    const char* fixedBody = nullptr;
};

struct KindInfo {
    RequestKind kind;
    std::array<ActInfo, 3> acts;
    size_t actCount = 1;
};

// The row of a kind; nullptr for numbers outside 1..43 and the unused 6 and 29.
const KindInfo* FindKind(int kind);

const char* CgiPath(CgiScript script);

}  // namespace tandrel
