// The RSS download filters: list, add, edit (the fields given change) and delete.

#include "sim/acts/cgi_paths.h"
#include "sim/acts/haulbay_acts.h"
#include "sim/acts/haulbay_error_codes.h"
#include "sim/acts/haulbay_reply.h"
#include "sim/state/value_texts.h"

namespace tandrel::sim {
namespace {

// Starting from arrayValue makes an empty list go out as [] and not as null.
Json::Value Words(const std::vector<std::string>& words) {
    Json::Value array(Json::arrayValue);
    for (const std::string& word : words) {
        array.append(word);
    }
    return array;
}

// Builds the nested form of one filter for the list. The groups tv_series, check_interval and
// save_as carry their values even when their "enabled" is false, so a client can show what was set
// before.
Json::Value FilterJson(const HaulbayWorld& world, const RssFilter& filter) {
    Json::Value entry(Json::objectValue);
    entry["id"] = filter.id;
    entry["feed_id"] = filter.feedId;
    entry["name"] = filter.name;
    const RssFeed* feed = world.rss.FindFeed(filter.feedId);
    // The last check is the last update of the filter's feed, not a time kept with the filter, so
    // filters on one feed show the same time. A filter whose feed is not found counts as 0 and
    // shows "--".
    const std::int64_t checked = feed != nullptr ? world.rss.LastUpdate(*feed, world.now) : 0;
    entry["last_check"] = checked == 0 ? "--" : DateTimeText(checked);
    entry["include"] = Words(filter.include);
    entry["exclude"] = Words(filter.exclude);
    Json::Value quality(Json::objectValue);
    // One key per quality index, on or off, so the object has the same keys for every filter;
    // filter.quality must have an entry for each index below kQualityCount.
    for (std::size_t i = 0; i < kQualityCount; ++i) {
        quality[QualityName(i)] = filter.quality[i];
    }
    entry["quality"] = quality;
    Json::Value series(Json::objectValue);
    series["enabled"] = filter.tvEnabled;
    series["season_start"] = filter.seasonStart;
    series["season_end"] = filter.seasonEnd;
    series["episode_start"] = filter.episodeStart;
    series["episode_end"] = filter.episodeEnd;
    entry["tv_series"] = series;
    Json::Value interval(Json::objectValue);
    interval["enabled"] = filter.intervalEnabled;
    interval["update_interval"] = filter.interval;
    entry["check_interval"] = interval;
    Json::Value saveAs(Json::objectValue);
    saveAs["enabled"] = filter.saveAsEnabled;
    saveAs["download_dir"] = filter.saveAs;
    entry["save_as"] = saveAs;
    return entry;
}

// Meant for failures only: Done would land in the default branch and be answered as a bad
// parameter, so callers test for Done first. Outcomes without a case of their own, such as
// BadValue, share that branch.
SimReply Refused(RssState::Outcome outcome) {
    switch (outcome) {
        case RssState::Outcome::NotFound:
            return FailureReply(error_code::kNotFound);
        case RssState::Outcome::NoFolder:
            return FailureReply(error_code::kNoSuchFolder);
        case RssState::Outcome::Full:
            return FailureReply(error_code::kTooMany);
        default:
            return FailureReply(error_code::kBadParameter);
    }
}

// Gives 12 for "12", but 0 for "0", "-3" or a missing id. The upper bound keeps the value inside
// an int, and 0 goes on to the lookup or deletion like any other id.
int FilterId(const HaulbayCall& call) {
    const std::optional<long long> id = ReadIntText(call.fields.Get("id"));
    return id && *id > 0 && *id < (1 << 30) ? static_cast<int>(*id) : 0;
}

SimReply ListFilters(const HaulbayCall&, HaulbayWorld& world) {
    Json::Value reply = SuccessObject();
    Json::Value items(Json::arrayValue);
    for (const RssFilter& filter : world.rss.filters()) {
        items.append(FilterJson(world, filter));
    }
    // The size must be read before the next line moves the items away.
    reply["total"] = static_cast<Json::UInt>(items.size());
    reply["items"] = std::move(items);
    return SendJson(reply);
}

// The fields are applied to a fresh local filter, which reaches RssState only if all were
// accepted. Fields the body leaves out keep the defaults of RssFilter. Both steps write to the
// same outcome, so one check below covers a refusal by either.
SimReply AddFilter(const HaulbayCall& call, HaulbayWorld& world) {
    RssFilter filter;
    RssState::Outcome outcome = world.rss.ApplyFilterFields(call.fields, world.folders, &filter);
    int id = 0;
    if (outcome == RssState::Outcome::Done) {
        outcome = world.rss.AddFilter(filter, &id);
    }
    if (outcome != RssState::Outcome::Done) {
        return Refused(outcome);
    }
    // Only items that come after the filter are new to it.
    world.rss.TakeNewItems(id, world.now);
    // Reached only after the filter was stored, so id holds the number AddFilter gave it.
    Json::Value reply = SuccessObject();
    reply["id"] = id;
    return SendJson(reply);
}

SimReply EditFilter(const HaulbayCall& call, HaulbayWorld& world) {
    const RssFilter* found = world.rss.FindFilter(FilterId(call));
    if (found == nullptr) {
        return FailureReply(error_code::kNotFound);
    }
    // Works on a copy: ApplyFilterFields may have changed some fields before it refuses another,
    // and the stored filter must not see a half-done edit. Only ReplaceFilter brings the result
    // into the stored list.
    RssFilter filter = *found;
    RssState::Outcome outcome = world.rss.ApplyFilterFields(call.fields, world.folders, &filter);
    if (outcome == RssState::Outcome::Done) {
        outcome = world.rss.ReplaceFilter(filter);
    }
    // "looked" is read from the stored filter after the replacement, not from the local copy. The
    // order of the two conditions matters: the lookup result is used without a null test, which
    // holds only once ReplaceFilter has succeeded for this id.
    if (outcome == RssState::Outcome::Done && !world.rss.FindFilter(filter.id)->looked) {
        // Pointed at another feed: only what comes after the change is new to it.
        world.rss.TakeNewItems(filter.id, world.now);
    }
    return outcome == RssState::Outcome::Done ? SendJson(SuccessObject()) : Refused(outcome);
}

// Unlike EditFilter, this makes no lookup of its own; an id that does not exist is reported
// through the outcome.
SimReply DeleteFilter(const HaulbayCall& call, HaulbayWorld& world) {
    const RssState::Outcome outcome = world.rss.DeleteFilter(FilterId(call));
    return outcome == RssState::Outcome::Done ? SendJson(SuccessObject()) : Refused(outcome);
}

}  // namespace

void AddRssFilterActs(ActRouter& router, HaulbayContext context) {
    // Adding and editing, which carry names, words and folders, are read as UTF-8; listing and
    // deleting are not.
    const auto add = [&](const char* act, BodyCoding coding, HaulbayHandler handler) {
        AddHaulbayAct(router, context, {cgi::kDownloads, act, "POST", coding}, std::move(handler));
    };
    add("rss-filter-list", BodyCoding::Ansi, ListFilters);
    add("rss-filter-add", BodyCoding::Utf8, AddFilter);
    add("rss-filter-edit", BodyCoding::Utf8, EditFilter);
    add("rss-filter-delete", BodyCoding::Ansi, DeleteFilter);
}

}  // namespace tandrel::sim
