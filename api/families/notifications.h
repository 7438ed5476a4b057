#pragma once
// What a parsed reply tells the window that posted its request: one typed notice per kind of
// reply.

#include <variant>

namespace tandrel {

// How the task list changed, and so what the Downloads panel does with its rows.
enum class TaskListChange {
    kInPlace,           // rows updated where they are
    kRebuilt,           // the list shrank: the rows are written afresh
    kRebuiltNoDetails,  // as kRebuilt, and no task is chosen for the details
};

// How the RSS feed list changed.
enum class FeedListChange {
    kInPlace,
    kRebuilt,               // the list shrank and was rebuilt
    kSelectedFeedReplaced,  // the feed the results pane shows is gone
};

// What left the search index.
enum class SearchIndexChange {
    kNothingGone,
    kSearchGone,       // a search vanished
    kShownSearchGone,  // the one the asking pane shows vanished
};

namespace notice {

// The task list was parsed. Posted.
struct TaskListReady {
    TaskListChange change = TaskListChange::kInPlace;
    bool operator==(const TaskListReady&) const = default;
};
// The details of the asked task were parsed. Sent: the worker waits until it is handled.
struct DetailsReady {
    bool firstFill = false;
    bool operator==(const DetailsReady&) const = default;
};
// The RSS feed list was parsed. Posted.
struct FeedsReady {
    FeedListChange change = FeedListChange::kInPlace;
    bool operator==(const FeedsReady&) const = default;
};
// The search index changed. Posted.
struct SearchIndexChanged {
    SearchIndexChange change = SearchIndexChange::kNothingGone;
    bool operator==(const SearchIndexChanged&) const = default;
};
// Results of the request's search were parsed. Posted.
struct SearchResultsReady {
    bool operator==(const SearchResultsReady&) const = default;
};

}  // namespace notice

using ReplyNotice = std::variant<notice::TaskListReady, notice::DetailsReady, notice::FeedsReady,
                                 notice::SearchIndexChanged, notice::SearchResultsReady>;

}  // namespace tandrel
