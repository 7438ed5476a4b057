// The torrent search acts: site list (11, and the last act of 8), request (20), index (19),
// response (21) and category (22).

#include <unordered_set>

#include "api/families/act_parsers.h"
#include "api/families/completion.h"
#include "api/families/format_age.h"
#include "api/families/notifications.h"
#include "api/families/pref_records.h"
#include "api/families/record_limits.h"
#include "api/families/reply_read.h"
#include "api/families/search_index_merge.h"
#include "api/families/strip_bold.h"
#include "api/session/nas_session.h"

namespace tandrel {
namespace {

using reply::Get;

// Leaves `out` as it was when no integer can be read, so defaults and earlier values survive.
void ReadInt(const reply::Node& object, std::string_view name, std::int64_t& out) {
    if (const auto value = reply::Int(Get(object, name))) out = *value;
}

void ReadBool(const reply::Node& object, std::string_view name, bool& out) {
    if (const auto value = reply::Bool(Get(object, name))) out = *value;
}

// The filter-and-category and sort-and-order texts, the way the response body carries them.
std::u16string FilterCategory(const std::u16string& filter, const std::u16string& category) {
    return u"filter=" + filter + u"&category=" + category;
}

std::u16string SortOrder(const std::u16string& sort, const std::u16string& order) {
    // One half without the other counts as no sorting: "seeds" with an empty order equals both
    // being empty, so MergeResults sees no change between the two.
    if (sort.empty() || order.empty()) return {};
    return u"sort=" + sort + u"&order=" + order;
}

// The line break keeps the parts apart: without it "ab" with "c" and "a" with "bc" would give the
// same key.
std::u16string ResultKey(const SearchResultRecord& result) {
    return result.torrent + u'\n' + result.link;
}

SearchResultRecord ReadResult(const reply::Node& element, const reply::TextDecoder& text,
                              const AgeUnits& units) {
    SearchResultRecord result;
    text.Utf8(Get(element, "category"), result.category);
    text.Ansi(Get(element, "date"), result.date);
    text.Ansi(Get(element, "hash"), result.hash);
    text.Ansi(Get(element, "link"), result.link);
    ReadInt(element, "peers", result.peers);
    ReadInt(element, "seeds", result.seeds);
    text.Ansi(Get(element, "site"), result.site);
    reply::SizeText(text, Get(element, "size"), result.size);
    ReadInt(element, "age", result.age);
    result.ageText = FormatAge(result.age, units);
    result.title = StripBold(text.Utf8(Get(element, "title")));
    text.Ansi(Get(element, "torrent"), result.torrent);
    return result;
}

// Results pile up over the replies to one query: held ones keep their place and values, and only
// results with a new key are appended. Another filter, category or sorting empties the held list
// first. The caller holds the search list's lock, as the entry lives in that list.
void MergeResults(const reply::Node& reply, const ApiRequest& request,
                  const reply::TextDecoder& text, const AgeUnits& units, SearchEntry& entry) {
    static const args::SearchResults kNone;
    const args::SearchResults* asked = request.argsAs<args::SearchResults>();
    const args::SearchResults& s = asked ? *asked : kNone;
    // Compares the request with what the entry was last filled with, so it must come before the
    // assignments at the end, which store this query for the next reply.
    entry.resultsReset =
        FilterCategory(s.filter, s.category) != FilterCategory(entry.filter, entry.category) ||
        SortOrder(s.sort, s.order) != SortOrder(entry.sort, entry.order);
    if (entry.resultsReset) entry.results.clear();

    std::unordered_set<std::u16string> known;
    for (const SearchResultRecord& result : entry.results)
        known.insert(ResultKey(result));
    reply::Node items = reply::Array(reply, "items");
    // Counts repeated elements too, so it can exceed the number of results added: 50 elements of
    // which 10 are known count as 50 and add 40.
    entry.lastReplyCount = reply::TakenCount(items);
    reply::ForEachTaken(items, [&](std::size_t, const reply::Node& element) {
        // The cap is on the results held over all replies, not on this reply's; once it is
        // reached, the remaining elements are passed over.
        if (entry.results.size() >= kMaxListRecords) return;
        SearchResultRecord result = ReadResult(element, text, units);
        // The key is inserted as it is tested, so a result listed twice within one reply is caught
        // as well.
        if (!known.insert(ResultKey(result)).second) return;
        entry.results.push_back(std::move(result));
    });
    ReadBool(reply, "finish", entry.finished);
    entry.filter = s.filter;
    entry.category = s.category;
    entry.sort = s.sort;
    entry.order = s.order;
    entry.stage = NextSearchStage(entry.stage, entry.finished);
}

}  // namespace

void ParseSearchSiteList(ApiRequest& request) {
    auto* prefs = dynamic_cast<PreferencesRecord*>(request.output);
    if (!prefs) return;
    const reply::TextDecoder text(request.session->settings().ansiCodePage);
    reply::Node items = reply::Array(request.transfer->replyJson.root(), "items");
    prefs->sites.clear();
    prefs->sites.reserve(reply::TakenCount(items));
    reply::ForEachTaken(items, [&](std::size_t, const reply::Node& element) {
        SearchSiteRecord site;
        ReadBool(element, "enable", site.enabled);
        // Copied after the read, so both flags start equal and a later difference is the user's
        // change.
        site.enabledAsLoaded = site.enabled;
        text.Ansi(Get(element, "name"), site.name);
        text.Ansi(Get(element, "url"), site.url);
        text.Ansi(Get(element, "version"), site.version);
        prefs->sites.push_back(std::move(site));
    });
}

void ParseSearchRequest(ApiRequest& request) {
    NasSession& session = *request.session;
    const std::int64_t searchId =
        reply::Int(Get(request.transfer->replyJson.root(), "search_id")).value_or(0);
    session.records().search().Write([&](SearchState& state) { state.lastSearchId = searchId; });
}

void ParseSearchIndex(ApiRequest& request) {
    NasSession& session = *request.session;
    const reply::TextDecoder text(session.settings().ansiCodePage);
    const auto* asked = request.argsAs<args::SearchIndex>();
    const std::u16string shown = asked ? asked->shownKeyword : std::u16string();
    // Read before the lock: the window's reads of the list wait only for the merge itself.
    const SearchIndexReply read = ReadSearchIndex(request.transfer->replyJson.root(), text);
    bool changed = false;
    // The merge runs whether or not the counter moved. The flag is copied out under the lock,
    // because another request thread could change the state once it is released.
    const SearchIndexChange gone = session.records().search().Write([&](SearchState& state) {
        const SearchIndexChange value = MergeSearchIndex(read, shown, state);
        changed = state.changed;
        return value;
    });
    if (changed) PostCompletion(request, notice::SearchIndexChanged{gone});
    // Cleared after the merge, so a window that sees no index request pending finds the merged
    // list.
    session.records().SetIndexPending(false);
}

void ParseSearchResponse(ApiRequest& request) {
    NasSession& session = *request.session;
    const reply::TextDecoder text(session.settings().ansiCodePage);
    const AgeUnits units = LoadAgeUnits();
    const bool filled = session.records().search().Write([&](SearchState& state) {
        // The search may have left the list since the request; its results are then dropped and no
        // notice is sent.
        SearchEntry* entry = state.Find(request.searchKey());
        if (!entry) return false;
        MergeResults(request.transfer->replyJson.root(), request, text, units, *entry);
        return true;
    });
    if (filled) PostCompletion(request, notice::SearchResultsReady{});
}

// Ends a failed fetch without touching the held results. Idle, not Finished, lets SearchFetchTurn
// take the turn again without its test of filter and category.
void SearchResponseFailed(ApiRequest& request) {
    request.session->records().search().Write([&](SearchState& state) {
        if (SearchEntry* entry = state.Find(request.searchKey())) {
            entry->finished = true;
            entry->stage = SearchStage::Idle;
        }
    });
}

void ParseSearchCategory(ApiRequest& request) {
    NasSession& session = *request.session;
    const reply::TextDecoder text(session.settings().ansiCodePage);
    reply::Node items = reply::Array(request.transfer->replyJson.root(), "items");
    session.records().search().Write([&](SearchState& state) {
        SearchEntry* entry = state.Find(request.searchKey());
        if (!entry) return;
        // The reply replaces the whole list, passing over elements that are not strings. The
        // loaded flag is set even when nothing is left, so an empty list counts as read.
        entry->categories.clear();
        reply::ForEachTaken(items, [&](std::size_t, const reply::Node& item) {
            if (item.isString()) entry->categories.push_back(text.Utf8(item));
        });
        entry->categoriesLoaded = true;
    });
}

}  // namespace tandrel
