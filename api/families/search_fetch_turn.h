#pragma once
// The turn of one search to have its results fetched: its entry's stage in the session's search
// list, taken and given back as stage_turn.h describes.

#include <string>

#include "api/families/guarded.h"
#include "api/families/search_records.h"
#include "api/request/request_args.h"

namespace tandrel {

class SearchFetchTurn {
  public:
    // `query`: the search and what the results pane shows (filter and category, as typed).
    // `shownHere`: the pane shows that search's results already.
    SearchFetchTurn(Guarded<SearchState>& searches, args::SearchResults query, bool shownHere)
        : searches_(searches), query_(std::move(query)), shownHere_(shownHere) {}

    // Idle to Requested. A finished search is fetched again only when what it was fetched with
    // is not what is shown.
    bool TakeTurn();
    // Requested back to Idle, so that the next poll asks again.
    void GiveBack();

    const args::SearchResults& query() const { return query_; }

  private:
    Guarded<SearchState>& searches_;
    args::SearchResults query_;
    bool shownHere_;
};

}  // namespace tandrel
