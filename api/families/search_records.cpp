/*
 * Moves a search through its stages one step per call, and finds searches by keyword with a linear
 * scan in which the first match wins and null means none.
 */
#include "api/families/search_records.h"

namespace tandrel {

SearchStage NextSearchStage(SearchStage stage, bool finished) {
    switch (stage) {
        case SearchStage::Idle:
            return SearchStage::Requested;
        case SearchStage::Requested:
            return SearchStage::Received;
        case SearchStage::Received:
            return SearchStage::Applying;
        case SearchStage::Applying:
            return finished ? SearchStage::Finished : SearchStage::Idle;
        case SearchStage::Finished:
            return SearchStage::Finished;
    }
    return SearchStage::Idle;
}

// The pointer goes into `entries`, so adding or erasing an entry can leave it dangling.
SearchEntry* SearchState::Find(std::u16string_view keyword) {
    for (SearchEntry& entry : entries) {
        if (entry.keyword == keyword) return &entry;
    }
    return nullptr;
}

const SearchEntry* SearchState::Find(std::u16string_view keyword) const {
    for (const SearchEntry& entry : entries) {
        if (entry.keyword == keyword) return &entry;
    }
    return nullptr;
}

}  // namespace tandrel
