// The RSS feeds and their items. Bodies carry titles and URLs as typed; the feed list can be
// sorted by title, url or last_update.

#include <algorithm>

#include "sim/acts/cgi_paths.h"
#include "sim/acts/haulbay_acts.h"
#include "sim/acts/haulbay_error_codes.h"
#include "sim/acts/haulbay_reply.h"
#include "sim/state/value_texts.h"

namespace tandrel::sim {
namespace {

// Turns a numeric field into an id and gives 0 for a text that is no number, for anything below 1
// and for 1073741824 (1 << 30) or more. The range check comes before the cast, so the long long
// always fits an int. Callers do not test for 0; they pass it on to the lookup, which then decides
// the reply.
int FeedId(const HaulbayCall& call, const char* field) {
    const std::optional<long long> id = ReadIntText(call.fields.Get(field));
    return id && *id > 0 && *id < (1 << 30) ? static_cast<int>(*id) : 0;
}

// Maps each outcome of RssState to a reply. The success body is used for Done alone, so a caller
// may build it before it knows the outcome; without one, a plain success object is sent.
SimReply Reply(RssState::Outcome outcome, Json::Value success = SuccessObject()) {
    switch (outcome) {
        case RssState::Outcome::Done:
            return SendJson(success);
        case RssState::Outcome::NotFound:
            return FailureReply(error_code::kNotFound);
        case RssState::Outcome::Duplicate:
            return FailureReply(error_code::kFeedExists);
        case RssState::Outcome::Full:
            return FailureReply(error_code::kTooMany);
        case RssState::Outcome::NoFolder:
            return FailureReply(error_code::kNoSuchFolder);
        case RssState::Outcome::BadValue:
            break;
    }
    return FailureReply(error_code::kBadParameter);
}

// A time of 0 means there is no update to show and becomes an empty text instead of a formatted
// date.
std::string LastUpdateText(const HaulbayWorld& world, const RssFeed& feed) {
    const std::int64_t last = world.rss.LastUpdate(feed, world.now);
    return last == 0 ? "" : DateTimeText(last);
}

SimReply ListFeeds(const HaulbayCall& call, HaulbayWorld& world) {
    const std::string key = call.fields.Get("sortby");
    const bool descending = call.fields.Get("orderby") == "desc";
    // Sorting pointers leaves the feeds themselves in their stored order, so one client's sort
    // does not affect the next list.
    std::vector<const RssFeed*> feeds;
    for (const RssFeed& feed : world.rss.feeds()) {
        feeds.push_back(&feed);
    }
    // Keys are compared as plain texts, byte by byte, so a title "Zoo" comes before "apple". A
    // feed without an update has an empty last_update and comes first in ascending order. An
    // unknown or missing "sortby" gives all feeds the same empty key, and the stable sort then
    // keeps the stored order.
    const auto sortKey = [&](const RssFeed* feed) -> std::string {
        if (key == "title") return feed->title;
        if (key == "url") return feed->url;
        if (key == "last_update") return LastUpdateText(world, *feed);
        return "";
    };
    std::stable_sort(feeds.begin(), feeds.end(), [&](const RssFeed* a, const RssFeed* b) {
        const std::string x = sortKey(a), y = sortKey(b);
        // Descending swaps the operands instead of negating the result. A negated comparison would
        // be true for equal keys, which std::stable_sort does not allow; swapped, equal feeds keep
        // their stored order in both directions.
        return descending ? y < x : x < y;
    });
    Json::Value reply = SuccessObject();
    reply["total"] = static_cast<Json::UInt>(feeds.size());
    Json::Value items(Json::arrayValue);
    for (const RssFeed* feed : feeds) {
        Json::Value entry(Json::objectValue);
        entry["id"] = feed->id;
        entry["title"] = feed->title;
        entry["url"] = feed->url;
        entry["last_update"] = LastUpdateText(world, *feed);
        entry["is_updating"] = world.rss.IsUpdating(*feed, world.now);
        items.append(entry);
    }
    reply["items"] = std::move(items);
    return SendJson(reply);
}

// The id is put into the reply before the outcome is looked at; that is harmless because Reply
// drops this body unless the outcome is Done.
SimReply AddFeed(const HaulbayCall& call, HaulbayWorld& world) {
    int id = 0;
    const RssState::Outcome outcome =
        world.rss.AddFeed(call.fields.Get("title"), call.fields.Get("url"), world.now, &id);
    Json::Value reply = SuccessObject();
    reply["id"] = id;
    return Reply(outcome, reply);
}

SimReply EditFeed(const HaulbayCall& call, HaulbayWorld& world) {
    const RssFeed* feed = world.rss.FindFeed(FeedId(call, "id"));
    if (feed == nullptr) {
        return FailureReply(error_code::kNotFound);
    }
    // A field missing from the body falls back to the feed's present value, while a field sent
    // empty is passed on as empty for RssState to judge. value_or returns copies, so the texts
    // handed over do not point into the feed being edited.
    return Reply(world.rss.EditFeed(feed->id, call.fields.Find("title").value_or(feed->title),
                                    call.fields.Find("url").value_or(feed->url), world.now));
}

SimReply DeleteFeed(const HaulbayCall& call, HaulbayWorld& world) {
    return Reply(world.rss.DeleteFeed(FeedId(call, "id")));
}

SimReply UpdateFeed(const HaulbayCall& call, HaulbayWorld& world) {
    return Reply(world.rss.UpdateFeed(FeedId(call, "id"), world.now));
}

// The feed is looked up first, so an unknown feed_id is reported as not found, while a known feed
// without items gives a success with total 0 and an empty array.
SimReply ListItems(const HaulbayCall& call, HaulbayWorld& world) {
    const RssFeed* feed = world.rss.FindFeed(FeedId(call, "feed_id"));
    if (feed == nullptr) {
        return FailureReply(error_code::kNotFound);
    }
    const std::vector<RssItem> found = world.rss.Items(*feed, world.now);
    Json::Value reply = SuccessObject();
    reply["feed_id"] = feed->id;
    reply["total"] = static_cast<Json::UInt>(found.size());
    Json::Value items(Json::arrayValue);
    for (const RssItem& item : found) {
        Json::Value entry(Json::objectValue);
        entry["id"] = item.id;
        entry["feed_id"] = item.feedId;
        entry["title"] = item.title;
        entry["link"] = item.link;
        // "link" is the item's own address; "url" is built here from the served torrents path and
        // the item's file name.
        entry["url"] = world.links.Url(kServedTorrentsPath + item.torrentFile);
        entry["size"] = SizeText(item.size);
        // An item dated after the current time gets age 0, not a negative one: with now 1000 and
        // publishedAt 1060 the difference is -60 and 0 is sent. The explicit template argument is
        // needed because the literal 0 is an int and the difference is 64 bits wide.
        entry["age"] =
            static_cast<Json::Int64>(std::max<std::int64_t>(0, world.now - item.publishedAt));
        items.append(entry);
    }
    reply["items"] = std::move(items);
    return SendJson(reply);
}

}  // namespace

void AddRssFeedActs(ActRouter& router, HaulbayContext context) {
    // Each act shares the path and the POST method and differs in name, body coding and handler.
    // Only adding and editing, which carry a title and a URL, are read as UTF-8; the other bodies
    // are read here for ids and sort words.
    const auto add = [&](const char* act, BodyCoding coding, HaulbayHandler handler) {
        AddHaulbayAct(router, context, {cgi::kDownloads, act, "POST", coding}, std::move(handler));
    };
    add("rss-feed-list", BodyCoding::Ansi, ListFeeds);
    add("rss-feed-add", BodyCoding::Utf8, AddFeed);
    add("rss-feed-edit", BodyCoding::Utf8, EditFeed);
    add("rss-feed-delete", BodyCoding::Ansi, DeleteFeed);
    add("rss-feed-update", BodyCoding::Ansi, UpdateFeed);
    add("rss-item-list", BodyCoding::Ansi, ListItems);
}

}  // namespace tandrel::sim
