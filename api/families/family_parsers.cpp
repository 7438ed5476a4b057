/*
 * Routes replies and failures of the family acts by request kind. ParseFamilyReply picks the
 * parser that reads a successful reply, ReplyAlreadyApplied lets a repeated task list be
 * recognised beforehand, and FamilyActFailed undoes the progress state a failed act would leave
 * behind. The functions hold no state of their own; what they change lies in the request and its
 * session's records.
 */
#include "api/families/family_parsers.h"

#include <string_view>

#include "api/families/act_parsers.h"
#include "api/session/nas_session.h"

namespace tandrel {

// A new kind that has a reply to read needs its own case here, since the default drops the reply
// without any error.
void ParseFamilyReply(ApiRequest& request, const ActInfo& act) {
    using K = RequestKind;
    switch (request.kind) {
        case K::TorrentList:
            ParseTaskList(request);
            break;
        case K::TorrentInfoByNumber:
            ParseTaskDetails(request);
            break;
        // These three share one parser, which looks at the kind again to decide which fields to
        // read.
        case K::TorrentInfoByText:
        case K::TorrentUpload:
        case K::TorrentAddUrl:
            ParseAddedTorrent(request);
            break;
        case K::GetPref:
            ParseDownloadPrefs(request);
            break;
        case K::PrefBundle: {
            // Three acts under one kind: the act decides what its reply fills.
            const std::string_view name = act.act ? act.act : "";
            // The act name may be null, and building a string_view from null is undefined, hence
            // the fallback above. A name matching none of the three leaves the records untouched.
            if (name == "get-pref") {
                ParseDownloadPrefs(request);
            } else if (name == "torrent-scheduler-get") {
                ParseSchedule(request);
            } else if (name == "torrent-search-site-list") {
                ParseSearchSiteList(request);
            }
            break;
        }
        case K::SearchSiteList:
            ParseSearchSiteList(request);
            break;
        case K::SearchIndex:
            ParseSearchIndex(request);
            break;
        case K::SearchRequest:
            ParseSearchRequest(request);
            break;
        case K::SearchResponse:
            ParseSearchResponse(request);
            break;
        case K::SearchCategory:
            ParseSearchCategory(request);
            break;
        case K::GetTree:
            ParseFolderTree(request);
            break;
        case K::RssFeedList:
            ParseRssFeedList(request);
            break;
        case K::RssItemList:
            ParseRssItemList(request);
            break;
        case K::RssFilterList:
            ParseRssFilterList(request);
            break;
        default:
            // Session acts are parsed by the spine; the other acts only send.
            break;
    }
}

// The kind is tested first, so the task list comparison never runs for a request of another kind.
bool ReplyAlreadyApplied(const ApiRequest& request) {
    if (request.kind != RequestKind::TorrentList) return false;
    return TaskListReplyApplied(request);
}

// The act is left unnamed because the request kind alone decides what to reset.
void FamilyActFailed(ApiRequest& request, const ActInfo&) {
    SessionRecords& records = request.session->records();
    switch (request.kind) {
        case RequestKind::TorrentList:
            records.listStage().Reset();
            break;
        case RequestKind::TorrentInfoByNumber:
            records.detailsStage().Reset();
            break;
        case RequestKind::RssFeedList:
            records.feedStage().Reset();
            break;
        case RequestKind::SearchIndex:
            // Without this the index would still count as pending after its request had failed.
            records.SetIndexPending(false);
            break;
        case RequestKind::SearchResponse:
            SearchResponseFailed(request);
            break;
        // For the remaining kinds nothing is reset, and the records stay as they were.
        default:
            break;
    }
}

}  // namespace tandrel
