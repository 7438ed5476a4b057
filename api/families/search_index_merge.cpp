#include "api/families/search_index_merge.h"

#include <string_view>
#include <unordered_map>

namespace tandrel {

SearchIndexReply ReadSearchIndex(const reply::Node& reply, const reply::TextDecoder& text) {
    SearchIndexReply read;
    read.changeCount = reply::Int(reply::Get(reply, "change_count")).value_or(0);
    const reply::Node items = reply::Array(reply, "items");
    read.items.reserve(reply::TakenCount(items));
    reply::ForEachTaken(items, [&](std::size_t, const reply::Node& item) {
        SearchIndexItem& entry = read.items.emplace_back();
        entry.keyword = text.Utf8(reply::Get(item, "query"));
        entry.total = reply::Int(reply::Get(item, "total"));
        entry.finished = reply::Bool(reply::Get(item, "finish"));
        entry.searchId = reply::Int(reply::Get(item, "search_id"));
    });
    return read;
}

SearchIndexChange MergeSearchIndex(const SearchIndexReply& reply,
                                   const std::u16string& shownKeyword, SearchState& state) {
    // The first index read counts as a change, so the window fills its rows at once.
    state.changed = state.changeCount != reply.changeCount;
    if (state.changed) {
        state.previousChangeCount = state.changeCount.value_or(0);
        state.changeCount = reply.changeCount;
    }
    // Each keyword once, with what its elements say taken in order (a later value wins), keyed
    // by views of the reply's texts, which stay put while the map lives.
    struct Listed {
        std::size_t first;  // its first element
        std::optional<std::int64_t> total;
        std::optional<bool> finished;
        bool known = false;  // an entry of the list took it
    };
    std::unordered_map<std::u16string_view, Listed> listed;
    listed.reserve(reply.items.size());
    for (std::size_t i = 0; i < reply.items.size(); ++i) {
        const SearchIndexItem& item = reply.items[i];
        Listed& entry = listed.try_emplace(item.keyword, Listed{i, {}, {}, false}).first->second;
        if (item.total) entry.total = item.total;
        if (item.finished) entry.finished = item.finished;
    }
    std::vector<SearchEntry>& entries = state.entries;
    for (SearchEntry& entry : entries) {
        const auto found = listed.find(entry.keyword);
        // A keyword the list holds twice: the first entry takes it, the other one goes.
        entry.seen = found != listed.end() && !found->second.known;
        if (!entry.seen) continue;
        found->second.known = true;
        if (found->second.total) entry.total = *found->second.total;
        if (found->second.finished) entry.finished = *found->second.finished;
    }
    SearchIndexChange change = SearchIndexChange::kNothingGone;
    std::erase_if(entries, [&](const SearchEntry& entry) {
        if (entry.seen) return false;
        if (change == SearchIndexChange::kNothingGone) change = SearchIndexChange::kSearchGone;
        if (entry.keyword == shownKeyword) change = SearchIndexChange::kShownSearchGone;
        return true;
    });
    // New searches go after the known ones, where their keyword first comes in the reply.
    for (std::size_t i = 0; i < reply.items.size(); ++i) {
        const SearchIndexItem& item = reply.items[i];
        const Listed& found = listed.find(item.keyword)->second;
        if (found.known || found.first != i) continue;
        SearchEntry& added = entries.emplace_back();
        added.keyword = item.keyword;
        added.seen = true;
        if (found.total) added.total = *found.total;
        if (found.finished) added.finished = *found.finished;
        if (item.searchId) added.searchId = *item.searchId;
    }
    return change;
}

}  // namespace tandrel
