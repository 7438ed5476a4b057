#pragma once
// What one request needs from its caller. Each kind takes one alternative (ArgsFit); the
// request keeps its own copy, so nothing a window does later can change what is sent.

#include <string>
#include <variant>

#include "api/request/request_kind.h"

namespace tandrel {
namespace args {

// Kinds whose acts take nothing from the caller: login, logout, the preference reads, ...
struct None {};

// A body the caller composed with api/bodies (sent as it stands), or the id, URL or feed number
// an act wraps in its own field.
struct Text {
    std::u16string text{};
};

// torrent-list (5). The filter is as the user typed it; the composer escapes it.
struct TaskList {
    std::u16string filter{};
    std::u16string sortKey = u"position";
    std::u16string sortOrder = u"asc";
};

// torrent-info by number (16).
struct TaskDetails {
    int taskId = 0;
};

// rss-feed-list (31).
struct FeedList {
    std::u16string sortKey{};
    std::u16string sortOrder{};
};

// rss-filter-delete (37).
struct FilterId {
    int id = 0;
};

// A search by its keyword as the user typed it: start (20), categories (22), removal (23).
struct Search {
    std::u16string keyword{};
};

// torrent-search-index (19): which search the asking pane shows, so that the index can say when
// that one vanished. Nothing of it is sent.
struct SearchIndex {
    std::u16string shownKeyword{};
};

// torrent-search-response (21). Filter and category as typed; sort and order go out only when
// both are set.
struct SearchResults {
    std::u16string keyword{};
    std::u16string filter{};
    std::u16string category{};
    std::u16string sort{};
    std::u16string order{};
};

// get_tree (28).
struct FolderNode {
    std::u16string node{};
};

// torrent-upload (24): the .torrent file, read by its own path.
struct Upload {
    std::u16string path{};
    std::u16string partName{};  // its last path component
};

}  // namespace args

using RequestArgs = std::variant<args::None, args::Text, args::TaskList, args::TaskDetails,
                                 args::FeedList, args::FilterId, args::Search, args::SearchIndex,
                                 args::SearchResults, args::FolderNode, args::Upload>;

// Whether `value` is what `kind` takes. Runners refuse a request whose arguments do not fit.
bool ArgsFit(RequestKind kind, const RequestArgs& value);

// An empty value of what `kind` takes.
RequestArgs EmptyArgsFor(RequestKind kind);

// The keyword a search request is about (empty for other kinds).
std::u16string SearchKeywordOf(const RequestArgs& value);

}  // namespace tandrel
