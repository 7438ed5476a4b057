#pragma once
// String-table ids of the RSS windows.

namespace tandrel::rss_text {

inline constexpr int kAdd = 107;
inline constexpr int kRemove = 108;
inline constexpr int kName = 114;
inline constexpr int kDownload = 116;  // the items' column
// "Download" and "Start" again, where a language words the action and the row label otherwise
// than the column and the task command.
inline constexpr int kDownloadAction = 1369;
inline constexpr int kRangeStart = 9475;
inline constexpr int kSize = 115;
inline constexpr int kRemoveQuestion = 121;
inline constexpr int kUrl = 155;
inline constexpr int kUpdate = 157;
inline constexpr int kOpen = 168;
inline constexpr int kAge = 171;
inline constexpr int kFilterManager = 172;
inline constexpr int kEditTask = 173;
inline constexpr int kUpdateTime = 174;
inline constexpr int kRss = 176;
inline constexpr int kAllFeeds = 187;
inline constexpr int kOk = 189;
inline constexpr int kCancel = 190;
inline constexpr int kCreate = 194;
inline constexpr int kAddCaption = 197;
inline constexpr int kEdit = 198;
inline constexpr int kRemoveMenu = 199;
inline constexpr int kInclude = 201;
inline constexpr int kExclude = 202;
inline constexpr int kQuality = 203;
inline constexpr int kTvSeries = 204;
inline constexpr int kCheckEvery = 205;
inline constexpr int kAutoDownload = 206;
inline constexpr int kSaveIn = 207;
inline constexpr int kFilterCaption = 208;
inline constexpr int kLastCheck = 209;
inline constexpr int kSeason = 210;
inline constexpr int kEpisode = 211;
inline constexpr int kEnd = 212;
inline constexpr int kCreateCaption = 214;
inline constexpr int kFirstInterval = 224;  // "12 hours" ... 232 "1 month"
inline constexpr int kIntervalCount = 9;
inline constexpr int kNameLabel = 240;
inline constexpr int kUrlLabel = 241;
inline constexpr int kFeedLabel = 242;
inline constexpr int kBrowse = 1271;

}  // namespace tandrel::rss_text
