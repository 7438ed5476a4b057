#pragma once
// Records of the torrent search acts: search sites, the searches the NAS knows, and their
// results.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandrel {

struct SearchSiteRecord {
    bool enabled = false;
    bool enabledAsLoaded = false;  // to tell whether the user changed it
    std::u16string name;
    std::u16string url;
    std::u16string version;

    bool operator==(const SearchSiteRecord&) const = default;
};

struct SearchResultRecord {
    std::u16string category;
    std::u16string date;
    std::u16string hash;
    std::u16string link;
    std::int64_t peers = 0;
    std::int64_t seeds = 0;
    std::u16string site;
    std::u16string size;
    std::u16string ageText;
    std::int64_t age = 0;
    std::u16string title;  // without "<b>" and "</b>"
    std::u16string torrent;

    bool operator==(const SearchResultRecord&) const = default;
};

// Like RefreshStage, with a rest state once the NAS has finished the search.
enum class SearchStage : int { Idle = 0, Requested = 1, Received = 2, Applying = 3, Finished = 4 };

// One step: Applying goes to Finished when the search is finished, otherwise to Idle; Finished
// stays.
SearchStage NextSearchStage(SearchStage stage, bool finished);

struct SearchEntry {
    std::u16string keyword;
    std::int64_t searchId = 0;
    std::int64_t total = 0;
    bool finished = false;
    bool seen = false;
    SearchStage stage = SearchStage::Idle;
    // What the held results were fetched with (the filter as typed).
    std::u16string filter;
    std::u16string category;
    std::u16string sort;
    std::u16string order;
    std::vector<std::u16string> categories;
    bool categoriesLoaded = false;
    std::vector<SearchResultRecord> results;
    std::size_t lastReplyCount = 0;  // elements in the last results reply
    bool resultsReset = false;       // the last results reply emptied the list first
};

struct SearchState {
    std::vector<SearchEntry> entries;
    std::int64_t lastSearchId = 0;            // of the last search started
    std::optional<std::int64_t> changeCount;  // empty until the first index reply
    std::int64_t previousChangeCount = 0;
    bool changed = false;

    SearchEntry* Find(std::u16string_view keyword);
    const SearchEntry* Find(std::u16string_view keyword) const;
};

}  // namespace tandrel
