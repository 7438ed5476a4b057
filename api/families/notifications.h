#pragma once
// Window messages the act parsers send to the window that posted a request (WM_USER-based
// numbers, kept as the original client had them).

namespace tandrel::notify {

// Task list parsed. lParam: 0 updated in place, 1 shrank and was rebuilt, 2 as 1 and no task is
// selected for details. Posted.
inline constexpr unsigned kTaskListReady = 11028;
// Task details parsed. wParam: the first-fill flag; lParam: 1. Sent (the worker waits).
inline constexpr unsigned kDetailsRefresh = 11030;
// RSS feed list parsed. lParam: 0 in place, 1 rebuilt after shrinking, 2 the selected feed was
// replaced by another. Posted.
inline constexpr unsigned kRssFeedsReady = 11037;
// Search index changed. lParam: 0, 1 a search vanished, 2 the shown search vanished. Posted.
inline constexpr unsigned kSearchIndexChanged = 11052;
// Search results of the request's keyword parsed. Posted.
inline constexpr unsigned kSearchResultsReady = 11057;

}  // namespace tandrel::notify
