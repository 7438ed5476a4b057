#pragma once
// The search index reply (act 19) merged into the session's search list. The reply is read
// first, without the list's lock; the merge under the lock then finds each search by its
// keyword in a hash, so a list of 100,000 searches merges in linear time (looking each keyword
// up along the list made it quadratic: 22 s at 100,000).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/families/notifications.h"
#include "api/families/reply_node.h"
#include "api/families/reply_read.h"
#include "api/families/search_records.h"

namespace tandrel {

// One element of the reply; a member that is missing or of another type stays empty.
struct SearchIndexItem {
    std::u16string keyword;
    std::optional<std::int64_t> total;
    std::optional<bool> finished;
    std::optional<std::int64_t> searchId;
};

struct SearchIndexReply {
    std::int64_t changeCount = 0;  // a missing counter reads as 0, like any missing number
    std::vector<SearchIndexItem> items;
};

SearchIndexReply ReadSearchIndex(const reply::Node& reply, const reply::TextDecoder& text);

// Known searches keep their place and take the reply's total and state, new ones are appended
// in the reply's order, and a keyword listed twice is one search. Searches the reply lacks leave
// the list; returns whether one did, and whether it was `shownKeyword`.
SearchIndexChange MergeSearchIndex(const SearchIndexReply& reply,
                                   const std::u16string& shownKeyword, SearchState& state);

}  // namespace tandrel
