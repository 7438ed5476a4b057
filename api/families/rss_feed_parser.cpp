// rss-feed-list (31) and rss-item-list (35): the session's feeds and the items of one feed.

#include <charconv>

#include "api/families/act_parsers.h"
#include "api/families/completion.h"
#include "api/families/format_age.h"
#include "api/families/notifications.h"
#include "api/families/reply_read.h"
#include "api/session/nas_session.h"
#include "core/text/text_codec.h"

namespace tandrel {
namespace {

using reply::Get;

// A missing update flag keeps the value the record had, since the same record is filled again from
// reply to reply.
void FillFeed(const reply::Node& element, const reply::TextDecoder& text, RssFeedRecord& feed) {
    text.Ansi(Get(element, "url"), feed.url);
    text.Utf8(Get(element, "title"), feed.title);
    reply::Node lastUpdate = Get(element, "last_update");
    // A failed read and an empty text both end as "--", so this field is never left empty.
    if (!text.Ansi(lastUpdate, feed.lastUpdate) || feed.lastUpdate.empty()) {
        feed.lastUpdate = u"--";
    }
    if (const auto updating = reply::Bool(Get(element, "is_updating"))) feed.updating = *updating;
}

// Returns how the list changed.
FeedListChange MergeFeeds(const reply::Node& reply, const reply::TextDecoder& text,
                          RssState& state) {
    reply::Node items = reply::Array(reply, "items");
    const std::size_t count = reply::TakenCount(items);
    FeedListChange change = FeedListChange::kInPlace;
    // Feeds are matched by position, so a shorter reply doesn't tell which place fell away: the
    // list is built anew and the items held for its feeds go with it. With 5 feeds held and 3 in
    // the reply, all 5 are dropped and 3 fresh records appended.
    if (count < state.feeds.size()) {
        change = FeedListChange::kRebuilt;
        state.feeds.clear();
    }
    state.feeds.reserve(count);
    reply::ForEachTaken(items, [&](std::size_t i, const reply::Node& element) {
        const bool existed = i < state.feeds.size();
        if (!existed) state.feeds.emplace_back();
        RssFeedRecord& feed = state.feeds[i];
        if (const auto id = reply::Int(Get(element, "id"))) {
            // Another id at a known place means another feed. With feeds 7 and 8 held and a reply
            // of 7 and 9, the second record becomes feed 9, and if 8 was selected the result is
            // kSelectedFeedReplaced. The test needs the old id, so it comes before the assignment
            // below.
            if (existed && feed.id != *id) {
                if (state.selectedFeedId == feed.id) change = FeedListChange::kSelectedFeedReplaced;
                // The items belong to the feed that had this place.
                feed.items.clear();
                feed.itemsLoaded = false;
            }
            feed.id = *id;
        }
        FillFeed(element, text, feed);
    });
    return change;
}

// The feed id the request was made for ("feed_id=%s" with the request parameter).
std::optional<std::int64_t> RequestedFeed(const ApiRequest& request) {
    // The whole text must be one decimal number that fits 64 bits: "12" gives 12, while "12a", "
    // 12" and an empty text give no id.
    const auto* asked = request.argsAs<args::Text>();
    const std::string digits = asked ? ToUtf8(asked->text) : std::string();
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return id;
}

RssItemRecord ReadItem(const reply::Node& element, const reply::TextDecoder& text,
                       const AgeUnits& units) {
    RssItemRecord item;
    if (const auto feedId = reply::Int(Get(element, "feed_id"))) item.feedId = *feedId;
    if (const auto id = reply::Int(Get(element, "id"))) item.id = *id;
    text.Ansi(Get(element, "link"), item.link);
    text.Ansi(Get(element, "url"), item.url);
    reply::SizeText(text, Get(element, "size"), item.size);
    if (const auto age = reply::Age(Get(element, "age"))) item.age = *age;
    item.ageText = FormatAge(item.age, units);
    text.Utf8(Get(element, "title"), item.title);
    return item;
}

}  // namespace

void ParseRssFeedList(ApiRequest& request) {
    NasSession& session = *request.session;
    const reply::TextDecoder text(session.settings().ansiCodePage);
    const reply::Node reply = request.transfer->replyJson.root();
    const FeedListChange change = session.records().rss().Write(
        [&](RssState& state) { return MergeFeeds(reply, text, state); });
    // The stage advances and the notice goes out after the write, so whoever reacts to either
    // finds the new feeds in the records.
    session.records().feedStage().Advance();
    PostCompletion(request, notice::FeedsReady{change});
}

void ParseRssItemList(ApiRequest& request) {
    const std::optional<std::int64_t> feedId = RequestedFeed(request);
    if (!feedId) return;
    NasSession& session = *request.session;
    const reply::TextDecoder text(session.settings().ansiCodePage);
    const AgeUnits units = LoadAgeUnits();
    reply::Node items = reply::Array(request.transfer->replyJson.root(), "items");
    session.records().rss().Write([&](RssState& state) {
        for (RssFeedRecord& feed : state.feeds) {
            // The feed is looked up by id, as the list may have changed since the request; if it
            // is gone, the reply's items are dropped.
            if (feed.id != *feedId) continue;
            feed.items.clear();
            feed.items.reserve(reply::TakenCount(items));
            reply::ForEachTaken(items, [&](std::size_t, const reply::Node& element) {
                feed.items.push_back(ReadItem(element, text, units));
            });
            // Set for an empty reply too, which tells a feed without items from one not read yet.
            feed.itemsLoaded = true;
            return;
        }
    });
}

}  // namespace tandrel
