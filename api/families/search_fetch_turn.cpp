/*
 * Claims and releases a search's fetch through its stage in the shared list, with test and change
 * inside one Write so that two callers can't both claim it.
 */
#include "api/families/search_fetch_turn.h"

namespace tandrel {

bool SearchFetchTurn::TakeTurn() {
    return searches_.Write([this](SearchState& state) {
        SearchEntry* entry = state.Find(query_.keyword);
        if (!entry) return false;
        if (entry->stage == SearchStage::Finished &&
            (!shownHere_ || entry->filter != query_.filter || entry->category != query_.category))
            entry->stage = SearchStage::Idle;
        if (entry->stage != SearchStage::Idle) return false;
        entry->stage = NextSearchStage(entry->stage, entry->finished);
        return true;
    });
}

void SearchFetchTurn::GiveBack() {
    searches_.Write([this](SearchState& state) {
        SearchEntry* entry = state.Find(query_.keyword);
        // Only Requested is undone: a stage that a reply has already moved on stays where it is.
        if (entry && entry->stage == SearchStage::Requested) entry->stage = SearchStage::Idle;
    });
}

}  // namespace tandrel
