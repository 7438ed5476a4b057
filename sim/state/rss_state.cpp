/*
 * Keeps RSS feeds and the filters that watch them, and makes up each feed's items from a hash of
 * its URL and the clock instead of fetching anything. LastUpdate turns a feed's stored times into
 * the moment of its last read, and Items lists what was published by then, so the same feed record
 * and time give the same list. TakeNewItems compares that list with what a filter has already seen
 * and updates the filter's memory. ApplyFilterFields checks a filter's values but stores nothing
 * in the table; AddFilter and ReplaceFilter store without checking the values.
 */
#include "sim/state/rss_state.h"

#include <algorithm>

#include "sim/state/sim_random.h"
#include "sim/state/torrent_store.h"

namespace tandrel::sim {
namespace {

constexpr std::size_t kLongestText = 255;
constexpr int kInitialItems = 12;
// Item ids are the feed id times 100000 plus index plus 1, so this cap keeps one feed's ids out of
// the next feed's range: the highest index is 99989, which ends in 99990.
constexpr int kItemsPerFeed = 99990;

// Takes what lies between "://" and the next ':', '/', '?' or '#', so port and path are left out.
// The result is empty without "://" or when one of these characters follows at once, which is how
// IsFeedUrl refuses a URL without a host.
std::string HostOf(const std::string& url) {
    const std::size_t start = url.find("://");
    if (start == std::string::npos) {
        return "";
    }
    const std::size_t end = url.find_first_of(":/?#", start + 3);
    return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

// Hosts under the reserved ".invalid" name never answer.
bool Reachable(const RssFeed& feed) {
    const std::string host = HostOf(feed.url);
    return !(host.size() >= 8 && host.compare(host.size() - 8, 8, ".invalid") == 0);
}

// Only commas separate: "a, ,b c" gives "a" and "b c". Spaces at the ends are trimmed, blank parts
// dropped, and words after the 64th ignored. An empty text gives an empty list, so an empty field
// clears a filter's words.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        std::string word = text.substr(start, comma - start);
        const std::size_t first = word.find_first_not_of(' ');
        const std::size_t last = word.find_last_not_of(' ');
        if (first != std::string::npos && words.size() < 64) {
            words.push_back(word.substr(first, last - first + 1));
        }
        start = comma + 1;
    }
    return words;
}

template <typename Record>
typename std::vector<Record>::iterator FindById(std::vector<Record>& records, int id) {
    return std::find_if(records.begin(), records.end(),
                        [id](const Record& record) { return record.id == id; });
}

}  // namespace

bool RssState::IsFeedUrl(const std::string& url) {
    if (url.size() > 2048 || (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)) {
        return false;
    }
    if (HostOf(url).empty()) {
        return false;
    }
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // refused as control characters.
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

// `id` is written only on Done. The duplicate check comes before the size check, so a known URL
// gives Duplicate even when the table is full.
RssState::Outcome RssState::AddFeed(const std::string& title, const std::string& url,
                                    std::int64_t now, int* id) {
    if (!IsFeedUrl(url) || title.size() > kLongestText) {
        return Outcome::BadValue;
    }
    if (std::any_of(feeds_.begin(), feeds_.end(),
                    [&url](const RssFeed& feed) { return feed.url == url; })) {
        return Outcome::Duplicate;
    }
    if (feeds_.size() >= kMaxFeeds) {
        return Outcome::Full;
    }
    RssFeed feed;
    feed.id = nextFeedId_++;
    // A feed added without a title is named after its host until someone names it.
    feed.title = title.empty() ? HostOf(url) : title;
    feed.url = url;
    feed.addedAt = now;
    feed.seed = HashText(url);
    feeds_.push_back(feed);
    *id = feed.id;
    return Outcome::Done;
}

RssState::Outcome RssState::EditFeed(int id, const std::string& title, const std::string& url,
                                     std::int64_t now) {
    const auto feed = FindById(feeds_, id);
    if (feed == feeds_.end()) {
        return Outcome::NotFound;
    }
    if (!IsFeedUrl(url) || title.size() > kLongestText) {
        return Outcome::BadValue;
    }
    if (std::any_of(feeds_.begin(), feeds_.end(), [&url, id](const RssFeed& other) {
            return other.url == url && other.id != id;
        })) {
        return Outcome::Duplicate;
    }
    feed->title = title.empty() ? HostOf(url) : title;
    if (feed->url != url) {
        // Another address is another feed: read it from scratch.
        feed->url = url;
        feed->seed = HashText(url);
        // LastUpdate counts from addedAt, so the changed feed shows no items until kFetchSeconds
        // have passed again.
        feed->addedAt = now;
        feed->updateAskedAt = 0;
    }
    return Outcome::Done;
}

RssState::Outcome RssState::DeleteFeed(int id) {
    const auto feed = FindById(feeds_, id);
    if (feed == feeds_.end()) {
        return Outcome::NotFound;
    }
    feeds_.erase(feed);
    // Filters of the feed stay, without a feed, as the user may point them elsewhere.
    for (RssFilter& filter : filters_) {
        if (filter.feedId == id) {
            filter.feedId = 0;
        }
    }
    return Outcome::Done;
}

// Only notes the time of the request. IsUpdating and LastUpdate work out from it whether the fetch
// is still running or done, so no later call has to finish the update.
RssState::Outcome RssState::UpdateFeed(int id, std::int64_t now) {
    const auto feed = FindById(feeds_, id);
    if (feed == feeds_.end()) {
        return Outcome::NotFound;
    }
    feed->updateAskedAt = now;
    return Outcome::Done;
}

// The pointer leads into the vector, so it must not be kept across a call that adds or deletes
// feeds.
const RssFeed* RssState::FindFeed(int id) const {
    const auto feed = std::find_if(feeds_.begin(), feeds_.end(),
                                   [id](const RssFeed& record) { return record.id == id; });
    return feed == feeds_.end() ? nullptr : &*feed;
}

// Returns 0 for a feed that was never read, either because its first fetch is still running or
// because its host does not answer; Items then gives an empty list.
std::int64_t RssState::LastUpdate(const RssFeed& feed, std::int64_t now) const {
    const std::int64_t first = feed.addedAt + kFetchSeconds;
    if (!Reachable(feed) || now < first) {
        return 0;
    }
    // The integer division drops the unfinished period: two and a half refresh periods after
    // `first`, the last regular read was at `first` plus two periods.
    std::int64_t last = first + (now - first) / kRefreshSeconds * kRefreshSeconds;
    if (feed.updateAskedAt > 0 && now >= feed.updateAskedAt + kFetchSeconds) {
        last = std::max(last, feed.updateAskedAt + kFetchSeconds);
    }
    return last;
}

bool RssState::IsUpdating(const RssFeed& feed, std::int64_t now) const {
    return now < feed.addedAt + kFetchSeconds ||
           (feed.updateAskedAt > 0 && now < feed.updateAskedAt + kFetchSeconds);
}

std::vector<RssItem> RssState::Items(const RssFeed& feed, std::int64_t now) const {
    std::vector<RssItem> items;
    const std::int64_t last = LastUpdate(feed, now);
    if (last == 0) {
        return items;
    }
    const int theme = static_cast<int>(feed.seed % 4);
    const auto olderGap = static_cast<std::int64_t>(Pick(Mix(feed.seed, 1), 3600, 86400));
    const auto newerGap = static_cast<std::int64_t>(Pick(Mix(feed.seed, 2), 1200, 7200));
    const std::string host = HostOf(feed.url);
    // Index 0 is the oldest item; the newest are listed first.
    const auto make = [&](int index, std::int64_t publishedAt) {
        // The offset of 100 keeps item seeds apart from the other values mixed with the feed's
        // seed here: 1 and 2 for the gaps, 50 to 61 for the jitter. Title, torrent file name and
        // size all come from this one seed, so they describe the same torrent.
        const std::uint64_t seed = Mix(feed.seed, static_cast<std::uint64_t>(index) + 100);
        RssItem item;
        item.id = std::int64_t{feed.id} * 100000 + index + 1;
        item.feedId = feed.id;
        item.title = MadeUpTitle(seed, theme);
        item.link = "http://" + host + "/item/" + std::to_string(item.id);
        item.torrentFile = GeneratedTorrentFileName(seed, item.title);
        item.size = TotalSize(GeneratedTorrentLayout(seed, item.title));
        item.publishedAt = publishedAt;
        items.push_back(std::move(item));
    };
    // Counts up to the last read, not up to now, so an item published since then stays hidden
    // until the next read. With a gap of 3600 and a last read 10000 seconds after adding, there
    // are 2 newer items, at 3600 and 7200 seconds.
    const auto newer =
        std::min<std::int64_t>((last - feed.addedAt) / newerGap, kItemsPerFeed - kInitialItems);
    for (std::int64_t j = newer; j >= 1 && items.size() < kMaxItemsShown; --j) {
        make(kInitialItems - 1 + static_cast<int>(j), feed.addedAt + j * newerGap);
    }
    // The initial items date from before the feed was added: k = 0 is index 11, the youngest of
    // them, and k = 11 is index 0. The jitter's limit of 1800 is below the smallest gap of 3600,
    // so the list stays sorted, newest first. As newer items fill the list, the oldest of these
    // drop off its end.
    for (int k = 0; k < kInitialItems && items.size() < kMaxItemsShown; ++k) {
        const auto jitter = static_cast<std::int64_t>(Pick(Mix(feed.seed, 50 + k), 0, 1800));
        make(kInitialItems - 1 - k, feed.addedAt - (k + 1) * olderGap - jitter);
    }
    return items;
}

// Fields that are absent keep the filter's present value. All changes go into a copy that replaces
// `filter` only after the last check, so a refusal leaves it untouched. A bad field only clears
// `ok` and reading goes on; BadValue is therefore reported ahead of a missing feed, and that ahead
// of a missing folder.
RssState::Outcome RssState::ApplyFilterFields(const TextFields& fields, const FolderTree& folders,
                                              RssFilter* filter) const {
    RssFilter next = *filter;
    bool ok = true;
    const auto readInt = [&](const char* name, int low, int high, int* target) {
        if (const std::optional<std::string> text = fields.Find(name)) {
            const std::optional<long long> value = ReadIntText(*text);
            if (!value || *value < low || *value > high) {
                ok = false;
                return;
            }
            *target = static_cast<int>(*value);
        }
    };
    const auto readBool = [&](const char* name, bool* target) {
        if (const std::optional<std::string> text = fields.Find(name)) {
            const std::optional<bool> value = ReadBoolText(*text);
            if (!value) {
                ok = false;
                return;
            }
            *target = *value;
        }
    };
    readInt("feed_id", 0, 1 << 30, &next.feedId);
    if (const std::optional<std::string> name = fields.Find("name")) {
        next.name = *name;
    }
    if (const std::optional<std::string> include = fields.Find("include")) {
        next.include = SplitWords(*include);
    }
    if (const std::optional<std::string> exclude = fields.Find("exclude")) {
        next.exclude = SplitWords(*exclude);
    }
    for (std::size_t i = 0; i < kQualityCount; ++i) {
        readBool(QualityName(i), &next.quality[i]);
    }
    readBool("tv_series_enabled", &next.tvEnabled);
    readInt("season_start", 0, 9999, &next.seasonStart);
    readInt("season_end", 0, 9999, &next.seasonEnd);
    readInt("episode_start", 0, 9999, &next.episodeStart);
    readInt("episode_end", 0, 9999, &next.episodeEnd);
    readBool("update_interval_enabled", &next.intervalEnabled);
    readInt("update_interval", 0, 8, &next.interval);
    readBool("save_as_enabled", &next.saveAsEnabled);
    if (const std::optional<std::string> folder = fields.Find("save_as")) {
        next.saveAs = *folder;
    }
    // Episodes are compared only within one season: season 1 episode 9 to season 2 episode 1 is a
    // valid range, while season 2 episode 5 to season 2 episode 3 is refused. With the series
    // option off, the numbers are stored in any order.
    const bool backwards =
        next.tvEnabled &&
        (next.seasonStart > next.seasonEnd ||
         (next.seasonStart == next.seasonEnd && next.episodeStart > next.episodeEnd));
    if (!ok || next.name.empty() || next.name.size() > kLongestText || backwards) {
        return Outcome::BadValue;
    }
    // Feed id 0 means a filter without a feed, the same value DeleteFeed leaves behind.
    if (next.feedId != 0 && FindFeed(next.feedId) == nullptr) {
        return Outcome::NotFound;
    }
    // A named folder has to exist even while save-as is switched off.
    if ((next.saveAsEnabled || !next.saveAs.empty()) && !folders.FolderExists(next.saveAs)) {
        return Outcome::NoFolder;
    }
    *filter = std::move(next);
    return Outcome::Done;
}

// Any id already in `filter` is overwritten with the next free one.
RssState::Outcome RssState::AddFilter(RssFilter filter, int* id) {
    if (filters_.size() >= kMaxFilters) {
        return Outcome::Full;
    }
    filter.id = nextFilterId_++;
    *id = filter.id;
    filters_.push_back(std::move(filter));
    return Outcome::Done;
}

// The whole record is replaced, including `looked` and `seen`. An edit should therefore start from
// a copy of the stored filter, or the filter loses track of the items it has seen.
RssState::Outcome RssState::ReplaceFilter(const RssFilter& filter) {
    const auto found = FindById(filters_, filter.id);
    if (found == filters_.end()) {
        return Outcome::NotFound;
    }
    // Has to be compared before the assignment below, which overwrites the old feed id.
    const bool otherFeed = found->feedId != filter.feedId;
    *found = filter;
    if (otherFeed) {
        // Another feed's items are all unseen: take note of them before acting on new ones.
        found->looked = false;
        found->seen.clear();
    }
    return Outcome::Done;
}

RssState::Outcome RssState::DeleteFilter(int id) {
    const auto found = FindById(filters_, id);
    if (found == filters_.end()) {
        return Outcome::NotFound;
    }
    filters_.erase(found);
    return Outcome::Done;
}

const RssFilter* RssState::FindFilter(int id) const {
    const auto found = std::find_if(filters_.begin(), filters_.end(),
                                    [id](const RssFilter& record) { return record.id == id; });
    return found == filters_.end() ? nullptr : &*found;
}

// Each call changes the filter's memory, so an item is handed out once and a second call at the
// same `now` returns nothing. The first look at a feed also returns nothing: it only records what
// is listed. If items 1 to 12 were seen and 13 has appeared since, the result is 13 alone.
std::vector<RssItem> RssState::TakeNewItems(int filterId, std::int64_t now) {
    std::vector<RssItem> fresh;
    const auto filter = FindById(filters_, filterId);
    const RssFeed* feed = filter == filters_.end() ? nullptr : FindFeed(filter->feedId);
    if (feed == nullptr) {
        return fresh;
    }
    std::vector<RssItem> items = Items(*feed, now);
    if (items.empty()) {
        return fresh;  // not read yet: nothing to take note of
    }
    std::set<int> shown;
    // Items come newest first, so walking backwards returns the new ones in the order they were
    // published.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        shown.insert(item->id);
        if (filter->looked && filter->seen.count(item->id) == 0) {
            fresh.push_back(std::move(*item));
        }
    }
    // Items that left the list never come back: the shown ones are all there is to remember.
    filter->seen = std::move(shown);
    filter->looked = true;
    return fresh;
}

// Gives the feed a new id but takes everything else as it is, without AddFeed's checks for URL,
// duplicates and table size. The caller has to fill in `seed` and `addedAt`, from which the items
// are made.
int RssState::AppendFeed(RssFeed feed) {
    feed.id = nextFeedId_++;
    feeds_.push_back(std::move(feed));
    return feeds_.back().id;
}

// Keeps the feed's own id, so filters that refer to it still match. A feed with an id of 0 or
// less, an id already in use or no room left is dropped silently.
void RssState::RestoreFeed(RssFeed feed) {
    if (feeds_.size() >= kMaxFeeds || feed.id <= 0 || FindFeed(feed.id) != nullptr) {
        return;
    }
    // Moves the counter past the restored id so that AddFeed cannot hand it out again: with the
    // counter at 3, restoring feed 7 makes the next id 8.
    nextFeedId_ = std::max(nextFeedId_, feed.id + 1);
    feeds_.push_back(std::move(feed));
}

// Follows the same rules as RestoreFeed. The filter's feed is not looked up, so filters may be
// restored before their feeds, and `looked` and `seen` are kept, so items already seen do not
// count as new.
void RssState::RestoreFilter(RssFilter filter) {
    if (filters_.size() >= kMaxFilters || filter.id <= 0 || FindFilter(filter.id) != nullptr) {
        return;
    }
    nextFilterId_ = std::max(nextFilterId_, filter.id + 1);
    filters_.push_back(std::move(filter));
}

}  // namespace tandrel::sim
