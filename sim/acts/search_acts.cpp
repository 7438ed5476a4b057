// Torrent searches on btsearch.cgi. Results come as the sites answer; a response lists every
// result gathered so far that passes "filter" (a part of the title, any case) and "category",
// sorted by "sort" (title, size, seeds, peers, age, site, category, date) in "order".

#include <algorithm>
#include <ctime>
#include <functional>

#include "sim/acts/cgi_paths.h"
#include "sim/acts/haulbay_acts.h"
#include "sim/acts/haulbay_error_codes.h"
#include "sim/acts/haulbay_reply.h"
#include "sim/state/value_texts.h"

namespace tandrel::sim {
namespace {

// Changes only the ASCII letters A to Z. Bytes of multi-byte UTF-8 characters lie outside that
// range and stay intact, so "ÉTAT" becomes "État" with its first letter unchanged, and accented
// letters match only in the same case.
std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Removes the bold tags in a title so that they do not disturb matching and sorting: "<b>Linux</b>
// ISO" becomes "Linux ISO". Only lower-case tags are recognised.
std::string WithoutBold(std::string text) {
    for (const std::string tag : {"<b>", "</b>"}) {
        // The search goes on at the same position, since the erase has moved the following text
        // there.
        for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) {
            text.erase(at, tag.size());
        }
    }
    return text;
}

// Keeps the first ten characters of the date and time text, which is the date part.
std::string DateText(std::int64_t unixSeconds) {
    return DateTimeText(unixSeconds).substr(0, 10);
}

using ResultOrder = std::function<bool(const SearchResult*, const SearchResult*)>;

// Makes an ascending comparison from a function that reads one value of a result. Keys of
// different types, numbers or texts, all end up as the same ResultOrder, which lets OrderBy return
// any of them.
template <typename Key>
ResultOrder By(Key key) {
    return [key](const SearchResult* a, const SearchResult* b) { return key(*a) < key(*b); };
}

// Picks the comparison for a "sort" word, always in ascending form; Respond handles the direction.
// Words are matched exactly, so "Size" is unknown. Texts are compared in lower case, and titles
// without their bold tags.
ResultOrder OrderBy(const std::string& sort) {
    if (sort == "title" || sort == "name") {
        return By([](const SearchResult& r) { return Lowered(WithoutBold(r.title)); });
    }
    if (sort == "size") return By([](const SearchResult& r) { return r.size; });
    if (sort == "seeds") return By([](const SearchResult& r) { return r.seeds; });
    if (sort == "peers") return By([](const SearchResult& r) { return r.peers; });
    // Older results have larger ages.
    if (sort == "age" || sort == "date") {
        // The negated time puts the smallest age first without needing the current time: results
        // published at 200 and 100 become -200 and -100, so the one from 200, the younger, leads.
        return By([](const SearchResult& r) { return -r.publishedAt; });
    }
    if (sort == "site") return By([](const SearchResult& r) { return Lowered(r.site); });
    if (sort == "category") return By([](const SearchResult& r) { return Lowered(r.category); });
    // An empty function, which the caller can test like a bool; the results then stay in their
    // stored order.
    return nullptr;
}

// The title goes out with its bold tags still in it; they are stripped only for comparing.
Json::Value ResultJson(const HaulbayWorld& world, const SearchResult& result) {
    Json::Value entry(Json::objectValue);
    entry["title"] = result.title;
    entry["category"] = result.category;
    entry["size"] = SizeText(result.size);
    entry["seeds"] = result.seeds;
    entry["peers"] = result.peers;
    // A publishing time in the future gives age 0 instead of a negative number.
    entry["age"] =
        static_cast<Json::Int64>(std::max<std::int64_t>(0, world.now - result.publishedAt));
    entry["date"] = DateText(result.publishedAt);
    entry["site"] = result.site;
    entry["hash"] = result.hash;
    entry["link"] = result.link;
    entry["torrent"] = world.links.Url(kServedTorrentsPath + result.torrentFile);
    return entry;
}

SimReply ListSites(const HaulbayCall&, HaulbayWorld& world) {
    Json::Value reply = SuccessObject();
    Json::Value items(Json::arrayValue);
    for (const SearchSite& site : world.search.sites()) {
        Json::Value entry(Json::objectValue);
        entry["enable"] = site.enabled;
        entry["name"] = site.name;
        entry["url"] = site.url;
        entry["version"] = site.version;
        items.append(entry);
    }
    reply["items"] = std::move(items);
    return SendJson(reply);
}

// A missing or unreadable "enable" is refused before any site is touched. Refusing to switch off
// the last enabled site has an error code of its own, so a client can tell it from a wrong name.
SimReply EnableSite(const HaulbayCall& call, HaulbayWorld& world) {
    const std::optional<bool> enable = ReadBoolText(call.fields.Get("enable"));
    if (!enable) {
        return FailureReply(error_code::kBadParameter);
    }
    switch (world.search.EnableSite(call.fields.Get("name"), *enable)) {
        case SearchState::SiteOutcome::Done:
            return SendJson(SuccessObject());
        case SearchState::SiteOutcome::NotFound:
            return FailureReply(error_code::kNotFound);
        case SearchState::SiteOutcome::LastEnabled:
            break;
    }
    return FailureReply(error_code::kLastSearchSite);
}

SimReply StartSearch(const HaulbayCall& call, HaulbayWorld& world) {
    int id = 0;
    switch (world.search.Start(call.fields.Get("query"), world.now, &id)) {
        case SearchState::StartOutcome::Started:
        // Asking again for a query that already exists is not an error: the client gets a search
        // id either way and cannot tell the two cases apart.
        case SearchState::StartOutcome::Exists: {
            Json::Value reply = SuccessObject();
            reply["search_id"] = id;
            return SendJson(reply);
        }
        case SearchState::StartOutcome::Full:
            return FailureReply(error_code::kTooMany);
        case SearchState::StartOutcome::BadQuery:
            break;
    }
    return FailureReply(error_code::kBadParameter);
}

SimReply Index(const HaulbayCall&, HaulbayWorld& world) {
    Json::Value reply = SuccessObject();
    reply["change_count"] = static_cast<Json::Int64>(world.search.changeCount());
    Json::Value items(Json::arrayValue);
    for (const Search& search : world.search.searches()) {
        Json::Value entry(Json::objectValue);
        entry["query"] = search.query;
        entry["search_id"] = search.id;
        // Total and Finished are worked out for the current time, so the same search can report
        // more results on a later call.
        entry["total"] = static_cast<Json::UInt>(search.Total(world.now));
        entry["finish"] = search.Finished(world.now);
        items.append(entry);
    }
    reply["items"] = std::move(items);
    return SendJson(reply);
}

// The search is found by its query text, not by search_id. Results pass three tests, arrival,
// title filter and category, and are then sorted, so "total" counts what is shown and may be lower
// than the number of results gathered.
SimReply Respond(const HaulbayCall& call, HaulbayWorld& world) {
    const Search* search = world.search.Find(call.fields.Get("query"));
    if (search == nullptr) {
        return FailureReply(error_code::kNotFound);
    }
    const std::string filter = Lowered(call.fields.Get("filter"));
    const std::string category = Lowered(call.fields.Get("category"));
    // These pointers lead into search->results, which this handler does not change, so they hold
    // until the reply is built.
    std::vector<const SearchResult*> shown;
    for (const SearchResult& result : search->results) {
        // All results carry their arrival time in advance; one with arrivesAt 105 is hidden at
        // time 100 and shown from 105 on.
        if (result.arrivesAt > world.now) {
            continue;
        }
        // Both sides are in lower case and the tags are gone, so the filter "linux iso" finds
        // "<b>Linux</b> ISO". An empty filter lets every title through.
        if (!filter.empty() &&
            Lowered(WithoutBold(result.title)).find(filter) == std::string::npos) {
            continue;
        }
        // The category must match as a whole, apart from case; a part of its name is not enough,
        // unlike with the title.
        if (!category.empty() && Lowered(result.category) != category) {
            continue;
        }
        shown.push_back(&result);
    }
    if (const ResultOrder order = OrderBy(call.fields.Get("sort"))) {
        const bool descending = call.fields.Get("order") == "desc";
        std::stable_sort(shown.begin(), shown.end(),
                         [&](const SearchResult* a, const SearchResult* b) {
                             // Swapping the arguments reverses the order but still treats equal
                             // results as equal, so they keep their stored order in both
                             // directions.
                             return descending ? order(b, a) : order(a, b);
                         });
    }
    Json::Value reply = SuccessObject();
    reply["query"] = search->query;
    reply["search_id"] = search->id;
    reply["finish"] = search->Finished(world.now);
    reply["total"] = static_cast<Json::UInt>(shown.size());
    Json::Value items(Json::arrayValue);
    for (const SearchResult* result : shown) {
        items.append(ResultJson(world, *result));
    }
    reply["items"] = std::move(items);
    return SendJson(reply);
}

// Lists the categories of the results that have arrived by now, so the list can grow while a
// search runs. Names are told apart by exact spelling: "TV" and "tv" would be two entries.
SimReply Categories(const HaulbayCall& call, HaulbayWorld& world) {
    const Search* search = world.search.Find(call.fields.Get("query"));
    if (search == nullptr) {
        return FailureReply(error_code::kNotFound);
    }
    std::vector<std::string> names;
    for (const SearchResult& result : search->results) {
        if (result.arrivesAt <= world.now &&
            std::find(names.begin(), names.end(), result.category) == names.end()) {
            names.push_back(result.category);
        }
    }
    // Sorted by bytes, so capitals come before small letters.
    std::sort(names.begin(), names.end());
    Json::Value reply = SuccessObject();
    Json::Value items(Json::arrayValue);
    for (const std::string& name : names) {
        items.append(name);
    }
    reply["items"] = std::move(items);
    return SendJson(reply);
}

SimReply DeleteSearch(const HaulbayCall& call, HaulbayWorld& world) {
    return world.search.Delete(call.fields.Get("query")) ? SendJson(SuccessObject())
                                                         : FailureReply(error_code::kNotFound);
}

}  // namespace

void AddSearchActs(ActRouter& router, HaulbayContext context) {
    // Acts that carry a query or a site name are read as UTF-8; the site list and the index ignore
    // their bodies.
    const auto add = [&](const char* act, BodyCoding coding, HaulbayHandler handler) {
        AddHaulbayAct(router, context, {cgi::kSearch, act, "POST", coding}, std::move(handler));
    };
    add("torrent-search-site-list", BodyCoding::Ansi, ListSites);
    add("torrent-search-site-enable", BodyCoding::Utf8, EnableSite);
    add("torrent-search-request", BodyCoding::Utf8, StartSearch);
    add("torrent-search-index", BodyCoding::Ansi, Index);
    add("torrent-search-response", BodyCoding::Utf8, Respond);
    add("torrent-search-category", BodyCoding::Utf8, Categories);
    add("torrent-search-delete", BodyCoding::Utf8, DeleteSearch);
}

}  // namespace tandrel::sim
