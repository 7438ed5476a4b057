// rss-filter-list (36): the download filters, into the caller's RssFilterList.

#include "api/families/act_parsers.h"
#include "api/families/reply_read.h"
#include "api/families/rss_records.h"
#include "api/session/nas_session.h"

namespace tandrel {
namespace {

using reply::Get;

// Gives an absent node for a member of another type, so the callers' plain `if` tests skip the
// whole group and the record keeps its defaults.
reply::Node Object(const reply::Node& parent, std::string_view name) {
    reply::Node value = Get(parent, name);
    return value.isObject() ? value : reply::Node();
}

void ReadInt(const reply::Node& object, std::string_view name, std::int64_t& out) {
    if (const auto value = reply::Int(Get(object, name))) out = *value;
}

void ReadBool(const reply::Node& object, std::string_view name, bool& out) {
    if (const auto value = reply::Bool(Get(object, name))) out = *value;
}

// The strings of an array joined with ","; other elements are left out.
void ReadJoined(const reply::Node& element, std::string_view name, const reply::TextDecoder& text,
                std::u16string& out) {
    reply::Node array = reply::Array(element, name);
    // Without an array the text stays as it was; an empty array empties it.
    if (!array) return;
    out.clear();
    bool first = true;
    reply::ForEachTaken(array, [&](std::size_t, const reply::Node& word) {
        if (!word.isString()) return;
        // A flag, not a test for an empty `out`, because the first string can itself be empty:
        // ["", "x"] gives ",x". Skipped elements leave it set, so [5, "a", "b"] gives "a,b" with
        // no leading comma.
        if (!first) out += u',';
        out += text.Utf8(word);
        first = false;
    });
}

void ReadQualities(const reply::Node& element, RssFilterRecord& filter) {
    reply::Node quality = Object(element, "quality");
    // Without the object both lists stay empty, so the qualities are then in neither.
    if (!quality) return;
    // Walks the known names rather than the reply's members, which keeps both lists in
    // kQualityNames order and ignores unknown members. With {"720p": true, "HDTV": 1}, 720p is
    // chosen and the other 15 are not, since a number does not read as a bool.
    for (std::string_view name : kQualityNames) {
        const bool chosen = reply::Bool(Get(quality, name)).value_or(false);
        (chosen ? filter.qualitiesChosen : filter.qualitiesNotChosen)
            .emplace_back(name.begin(), name.end());
    }
}

RssFilterRecord ReadFilter(const reply::Node& element, const reply::TextDecoder& text) {
    RssFilterRecord filter;
    text.Utf8(Get(element, "name"), filter.name);
    ReadInt(element, "id", filter.id);
    ReadInt(element, "feed_id", filter.feedId);
    text.Utf8(Get(element, "last_check"), filter.lastCheck);
    ReadJoined(element, "include", text, filter.include);
    ReadJoined(element, "exclude", text, filter.exclude);
    ReadQualities(element, filter);
    if (reply::Node tv = Object(element, "tv_series")) {
        ReadBool(tv, "enabled", filter.tvSeriesEnabled);
        ReadInt(tv, "season_start", filter.seasonStart);
        ReadInt(tv, "season_end", filter.seasonEnd);
        ReadInt(tv, "episode_start", filter.episodeStart);
        ReadInt(tv, "episode_end", filter.episodeEnd);
    }
    if (reply::Node interval = Object(element, "check_interval")) {
        ReadBool(interval, "enabled", filter.checkIntervalEnabled);
        ReadInt(interval, "update_interval", filter.updateInterval);
    }
    if (reply::Node saveAs = Object(element, "save_as")) {
        ReadBool(saveAs, "enabled", filter.saveAsEnabled);
        text.Utf8(Get(saveAs, "download_dir"), filter.downloadFolder);
    }
    return filter;
}

}  // namespace

void ParseRssFilterList(ApiRequest& request) {
    // The cast gives null for no output as well as for a record of another type; the reply is then
    // ignored.
    auto* list = dynamic_cast<RssFilterList*>(request.output);
    if (!list) return;
    const reply::TextDecoder text(request.session->settings().ansiCodePage);
    // Cleared before the array is looked up, so a reply without one leaves an empty list rather
    // than the earlier filters.
    list->filters.clear();
    reply::Node items = reply::Array(request.transfer->replyJson.root(), "items");
    list->filters.reserve(reply::TakenCount(items));
    reply::ForEachTaken(items, [&](std::size_t, const reply::Node& element) {
        list->filters.push_back(ReadFilter(element, text));
    });
}

}  // namespace tandrel
