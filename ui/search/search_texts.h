#pragma once
// String-table ids of the search panes.

namespace tandrel::search_text {

inline constexpr int kRemove = 108;
inline constexpr int kPreferences = 113;
inline constexpr int kName = 114;
inline constexpr int kSize = 115;
// The action (the task list's column says "Download" with 116; some languages word them apart).
inline constexpr int kDownload = 1369;
inline constexpr int kAskRemove = 121;
inline constexpr int kTorrentSearch = 122;
inline constexpr int kOpen = 168;
inline constexpr int kCategory = 169;
inline constexpr int kSite = 170;
inline constexpr int kAge = 171;
inline constexpr int kUnknown = 188;
inline constexpr int kAllCategories = 249;
inline constexpr int kCannotDownload = 252;
inline constexpr int kCannotSearch = 269;
inline constexpr int kSeeds = 1352;
inline constexpr int kPeers = 1362;
inline constexpr int kSearch = 9207;
inline constexpr int kSearching = 9530;
inline constexpr int kSearchFinished = 9531;
inline constexpr int kFilterResults = 9532;

}  // namespace tandrel::search_text
