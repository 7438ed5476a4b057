#pragma once
// RSS feeds with their items, and the download filters. Items are not stored: a feed's items
// follow from its seed and the time, so they appear as the feed is refreshed (every 15 minutes
// of the NAS's clock, or when asked) and grow older by themselves.

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sim/state/folder_tree.h"
#include "sim/state/name_words.h"
#include "sim/state/text_fields.h"

namespace tandrel::sim {

struct RssFeed {
    int id = 0;
    std::string title;  // UTF-8
    std::string url;
    std::int64_t addedAt = 0;
    std::uint64_t seed = 0;          // what its items are made of
    std::int64_t updateAskedAt = 0;  // last explicit update, 0 = none
};

struct RssItem {
    std::int64_t id = 0;  // a feed's items are numbered from feed id × 100000
    int feedId = 0;
    std::string title;
    std::string link;         // the item's web page
    std::string torrentFile;  // file name under /sim/torrents/
    std::uint64_t size = 0;
    std::int64_t publishedAt = 0;
};

struct RssFilter {
    int id = 0;
    int feedId = 0;
    std::string name;
    std::vector<std::string> include, exclude;
    std::array<bool, kQualityCount> quality{};
    bool tvEnabled = false;
    int seasonStart = 0, seasonEnd = 0, episodeStart = 0, episodeEnd = 0;
    bool intervalEnabled = false;
    int interval = 0;            // index: 0 = 12 hours ... 8 = 1 month
    bool saveAsEnabled = false;  // downloads matching items by itself
    std::string saveAs;
    // The items of its feed the filter has looked at; its first look only takes note of them,
    // so a new filter does not fetch the feed's whole backlog.
    bool looked = false;
    std::set<int> seen;
};

class RssState {
  public:
    static constexpr std::size_t kMaxFeeds = 100;
    static constexpr std::size_t kMaxFilters = 200;
    static constexpr std::int64_t kFetchSeconds = 3;      // a fetch takes this long
    static constexpr std::int64_t kRefreshSeconds = 900;  // feeds are read again this often
    static constexpr std::size_t kMaxItemsShown = 60;

    enum class Outcome { Done, BadValue, NotFound, Duplicate, Full, NoFolder };

    // A feed URL the NAS accepts: http or https, no spaces or control characters, 2048 bytes.
    static bool IsFeedUrl(const std::string& url);

    Outcome AddFeed(const std::string& title, const std::string& url, std::int64_t now, int* id);
    Outcome EditFeed(int id, const std::string& title, const std::string& url, std::int64_t now);
    Outcome DeleteFeed(int id);
    Outcome UpdateFeed(int id, std::int64_t now);
    const RssFeed* FindFeed(int id) const;
    const std::vector<RssFeed>& feeds() const { return feeds_; }

    // When the feed was last read successfully; 0 when never (or its host cannot be reached).
    std::int64_t LastUpdate(const RssFeed& feed, std::int64_t now) const;
    bool IsUpdating(const RssFeed& feed, std::int64_t now) const;
    // The newest items first, at most kMaxItemsShown.
    std::vector<RssItem> Items(const RssFeed& feed, std::int64_t now) const;

    // Applies the fields present in an rss-filter-add or -edit body; nothing changes when it is
    // refused. BadValue: an empty name, a number out of range, a switch that is not true or
    // false, a season or episode range that ends before it starts. NotFound: a feed that does
    // not exist (0 is allowed: no feed yet). NoFolder: a save folder that does not exist.
    Outcome ApplyFilterFields(const TextFields& fields, const FolderTree& folders,
                              RssFilter* filter) const;
    Outcome AddFilter(RssFilter filter, int* id);
    Outcome ReplaceFilter(const RssFilter& filter);
    Outcome DeleteFilter(int id);
    const RssFilter* FindFilter(int id) const;
    const std::vector<RssFilter>& filters() const { return filters_; }
    // The items of the filter's feed that it has not seen before, oldest first; from then on it
    // has seen them. Empty on its first look and for a filter without a feed.
    std::vector<RssItem> TakeNewItems(int filterId, std::int64_t now);

    // Benchmarks: a feed appended past kMaxFeeds without the checks (the caller keeps the URLs
    // apart); its id is the next one.
    int AppendFeed(RssFeed feed);

    // State files.
    void RestoreFeed(RssFeed feed);
    void RestoreFilter(RssFilter filter);

  private:
    std::vector<RssFeed> feeds_;
    std::vector<RssFilter> filters_;
    int nextFeedId_ = 1;
    int nextFilterId_ = 1;
};

}  // namespace tandrel::sim
