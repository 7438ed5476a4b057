#pragma once
// Records of the RSS acts: feeds with their items, and download filters.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/request/api_request.h"

namespace tandrel {

struct RssItemRecord {
    std::int64_t id = 0;
    std::int64_t feedId = 0;
    std::u16string title;
    std::u16string link;
    std::u16string url;
    std::u16string size;
    std::u16string ageText;  // FormatAge of age
    std::int64_t age = 0;    // seconds

    bool operator==(const RssItemRecord&) const = default;
};

struct RssFeedRecord {
    std::int64_t id = 0;
    std::u16string title;
    std::u16string url;
    std::u16string lastUpdate;  // "--" when the NAS gave none
    bool updating = false;
    std::vector<RssItemRecord> items;
    bool itemsLoaded = false;  // items were read since the record took this feed

    bool operator==(const RssFeedRecord&) const = default;
};

// The session's feed list, updated in place; its size is the number of feeds of the last reply.
struct RssState {
    std::vector<RssFeedRecord> feeds;
    // The feed selected in the feeds window, set by that window.
    std::optional<std::int64_t> selectedFeedId;
};

// The qualities a filter can choose, in the order the filter window lists them.
inline constexpr std::array<std::string_view, 16> kQualityNames = {
    "1080p",   "1080i",   "720p", "WebRip", "TVRip",  "SVCD", "SatRip", "PDTV",
    "HR_PDTV", "HR_HDTV", "HDTV", "DVDScr", "DVDRip", "DVDR", "DVBRip", "DSRip"};

struct RssFilterRecord {
    std::int64_t id = 0;
    std::int64_t feedId = 0;
    std::u16string name;
    std::u16string lastCheck;
    bool tvSeriesEnabled = false;
    std::int64_t seasonStart = 0;
    std::int64_t seasonEnd = 0;
    std::int64_t episodeStart = 0;
    std::int64_t episodeEnd = 0;
    bool checkIntervalEnabled = false;
    std::int64_t updateInterval = 0;
    bool saveAsEnabled = false;
    std::u16string downloadFolder;
    std::u16string include;  // the reply's strings joined with ","
    std::u16string exclude;
    std::vector<std::u16string> qualitiesChosen;
    std::vector<std::u16string> qualitiesNotChosen;

    bool operator==(const RssFilterRecord&) const = default;
};

// The caller's record for rss-filter-list (36).
struct RssFilterList : ReplyRecord {
    std::vector<RssFilterRecord> filters;
};

}  // namespace tandrel
